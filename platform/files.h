// Paths, and saving a file so that a failure costs nothing.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// Between a path and the 8-bit text of the system's C runtime.
std::filesystem::path platform_path(const std::string& text);
std::string platform_text(const std::filesystem::path& path);

// Lets `write` fill a new file beside the target, and renames that once it is whole and on the disk.
// On failure the target is as it was and nothing is left behind. Only a regular file is ever replaced.
bool platform_replace_file(const std::filesystem::path& target, const std::function<bool(std::FILE*)>& write);

// What that needs of each system.
std::FILE* platform_create_new_file(const std::filesystem::path& path);
bool platform_may_write(const std::filesystem::path& path);
bool platform_sync_file(std::FILE* file);
