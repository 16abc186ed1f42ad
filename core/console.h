// Switching the console on and off, its reset button, and the region that it takes itself to be sold in.
#pragma once

#include "common/types.h"

enum : u32 { region_japan_ntsc = 1, region_japan_pal = 2, region_usa = 4, region_europe = 8 };

inline u32 core_region_override; // in place of the cartridge header's regions; 0 for none
inline u32 core_region_order;    // up to three regions by preference, the first in the lowest digit

// For a chip on the cartridge.
inline void (*core_reset_hook)();
inline void (*core_line_hook)(int lines);

enum class Reset { soft, hard }; // only a hard one clears the memories

void core_init();
void core_exit();

// Returns 1, and changes nothing, without a cartridge.
int core_reset(Reset kind);
