// The system's shell: file classes, starting a program, and telling the user something.
#pragma once

#include "common/types.h"

#include <filesystem>
#include <span>
#include <variant>
#include <vector>

// What the system calls the front-end and the engine library.
extern const char* const platform_frontend_name;
extern const char* const platform_engine_name;

// The running program's full path; `started_as` is its first argument.
std::filesystem::path platform_own_path(const std::filesystem::path& started_as);

struct class_value {
    std::string name; // empty for a key's default value
    std::variant<std::filesystem::path, u32> data;
};

struct class_key {
    std::string name; // below the root of the file classes, with backslashes
    std::vector<class_value> values;
};

// Creates the keys that are missing and sets the values. Returns whether all of that worked.
bool platform_register_classes(std::span<const class_key> keys);

// The program gets exactly this one argument, and is not waited for.
bool platform_start_program(const std::filesystem::path& program, const std::filesystem::path& argument);

// Both texts are UTF-8.
void platform_show_message(const char* title, const char* text);
