/*
 * Does the file work with POSIX calls, where a path is plain bytes and text passes both ways
 * unconverted.
 */
#include "platform/files.h"

#include <unistd.h>

std::filesystem::path platform_path(const std::string& text) { return text; }
std::string platform_text(const std::filesystem::path& path) { return path.native(); }

std::FILE* platform_create_new_file(const std::filesystem::path& path) {
    // The x fails with EEXIST if the file is there, which moves create_beside on to its next
    // number.
    return std::fopen(path.c_str(), "wbx");
}
bool platform_may_write(const std::filesystem::path& path) { return access(path.c_str(), W_OK) == 0; }
bool platform_sync_file(std::FILE* file) { return fsync(fileno(file)) == 0; }
