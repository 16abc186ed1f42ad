// Cheat codes, in Game Genie letters or as ADDRESS:VALUE. Each replaces one word of the cartridge, or keeps
// writing one through the bus.
#pragma once

#include "common/types.h"

#include <string>
#include <string_view>
#include <vector>

constexpr u32 patch_no_address = 0xFFFFFFFF;

struct patch_code {
    u32 address; // patch_no_address for a text that is no code
    u16 data;
};

struct patch_entry : patch_code {
    std::string code;
    std::string name;
    bool active = false;
    u16 saved = 0; // what was at the address
};

inline std::vector<patch_entry> patch_list;

patch_code patch_decode(std::string_view text);

// Replaces the list by a file's codes, one to a line with a name after it. Returns -1 if it does not open.
int patch_load_file(const char* path);

// Remembers what the codes replace, and activates those with "AUTO" in their names. Comes before patch_apply.
void patch_prepare();
void patch_apply();
void patch_free_list();
