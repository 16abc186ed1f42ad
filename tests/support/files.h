// Files for the tests and the fuzz targets.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <string>

// Any file's contents; text or not.
using Bytes = std::string;

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

// One of the build's own.
std::string cartridge_path(const std::string& name);
std::string program_path(const std::string& name);

// A new folder that goes away with all that is in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path / name; }
    std::string with(const std::string& name, const Bytes& bytes) const; // writes the file and gives its path
    size_t file_count() const;

    std::filesystem::path path;
};

struct outcome {
    int exit_code;
    std::string output; // both streams
};

outcome run_command(const std::string& command);

// The little-endian number of `size` bytes at an offset.
u32 number_at(const Bytes& bytes, size_t offset, size_t size = 4);
Bytes little_endian(u32 number, size_t size = 4);
