// Compiles a skin from its profile and pictures, telling the console all that it reads.
#pragma once

#include <filesystem>

// Makes skin.vrx from skin.ini. `folder` is put in front of every name: it is empty or ends in a separator.
// Returns whether the file was written.
bool skin_build(const std::filesystem::path& folder);
