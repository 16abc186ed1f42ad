// A stand-in: the file classes go into a text file, which no desktop reads.
#include "platform/shell.h"

#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <spawn.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Empty when the user has none.
fs::path data_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored, and HOME decides instead.
    if (data_home && data_home[0] == '/') return fs::path{data_home} / "durvane";
    return home && home[0] ? fs::path{home} / ".local/share/durvane" : fs::path{};
}

void write_on_one_line(std::FILE* file, const std::string& text) {
    for (const char letter : text) {
        // A line break becomes a backslash and an n, so that a value cannot spill into the file's
        // next line.
        if (letter == '\n') std::fputc('\\', file);
        std::fputc(letter == '\n' ? 'n' : letter, file);
    }
}

bool write_key(std::FILE* file, const class_key& key) {
    std::fprintf(file, "[%s]\n", key.name.c_str());
    for (const class_value& value : key.values) {
        std::fprintf(file, "%s=", value.name.empty() ? "@" : value.name.c_str());
        if (const u32* number = std::get_if<u32>(&value.data)) {
            std::fprintf(file, "0x%X", *number);
        } else {
            write_on_one_line(file, std::get<fs::path>(value.data));
        }
        std::fputc('\n', file);
    }
    // A stream's error mark stays set, so one test covers all the writes before it. False ends the
    // all_of below and makes platform_replace_file discard the new file.
    return !std::ferror(file);
}

} // namespace

const char* const platform_frontend_name = "gui";
const char* const platform_engine_name = "libvantrel.so";

fs::path platform_own_path(const fs::path& started_as) {
    std::error_code error;
    if (!started_as.has_parent_path()) return fs::read_symlink("/proc/self/exe", error); // found along PATH
    // Only the folder is resolved, and the name stays as given: if bin/gui is a link, the result
    // is the link's own path, not that of the file it leads to.
    return fs::canonical(started_as.parent_path(), error) / started_as.filename();
}

bool platform_register_classes(std::span<const class_key> keys) {
    std::error_code error;
    fs::create_directories(data_folder(), error);
    // The error code is tested because create_directories also returns false for a folder that
    // already exists.
    return !error && platform_replace_file(data_folder() / "classes.txt", [&](std::FILE* file) {
        return std::all_of(keys.begin(), keys.end(),
                           [&](const class_key& key) { return write_key(file, key); });
    });
}

bool platform_start_program(const fs::path& program, const fs::path& argument) {
    // posix_spawn takes pointers to non-const characters, so these are copies, which have to live
    // until it returns.
    std::string name = program;
    std::string path = argument;
    const std::array<char*, 3> arguments = {name.data(), path.data(), nullptr};
    // Nothing waits for the program: true means that it was started, not that it succeeded. PATH
    // is not searched.
    return posix_spawn(nullptr, program.c_str(), nullptr, nullptr, arguments.data(), environ) == 0;
}

void platform_show_message(const char* /*title*/, const char* text) { std::puts(text); }
