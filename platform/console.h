// A program's command line and terminal.
#pragma once

#include <filesystem>
#include <vector>

// The arguments with every character intact, which on Windows main's own are not. Never empty.
std::vector<std::filesystem::path> platform_arguments(int argc, char** argv);

// Waits for a key, if there is a terminal to press one on.
void platform_pause();
