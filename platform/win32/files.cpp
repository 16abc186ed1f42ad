/*
 * Converts between text in the ANSI code page and wide paths, and wraps a few file calls of the C
 * runtime.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

std::filesystem::path platform_path(const std::string& text) {
    const int length = static_cast<int>(text.size());
    std::wstring wide(length, L'\0');
    // No character takes more wide units than it has bytes, so `length` is room enough; empty text
    // gives 0 and an empty path.
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
    return wide;
}

std::string platform_text(const std::filesystem::path& path) {
    const int length = static_cast<int>(path.native().size());
    std::string text(4 * length, '\0');
    text.resize(
        WideCharToMultiByte(CP_ACP, 0, path.c_str(), length, text.data(), 4 * length, nullptr, nullptr));
    return text;
}

std::FILE* platform_create_new_file(const std::filesystem::path& path) {
    const int descriptor =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
}

bool platform_may_write(const std::filesystem::path& path) { return _waccess(path.c_str(), W_OK) == 0; }
// _commit writes out what the stream has already passed on, so flush the stream first.
bool platform_sync_file(std::FILE* file) { return _commit(_fileno(file)) == 0; }
