// What answers on a cartridge outside its image: copy-protection chips, the bank switch of multi-game
// cartridges, and the switch of the battery RAM. These are the defaults of the bus's replaceable handlers.
#pragma once

#include "common/types.h"

inline u32 cart_bank_switches; // in this frame

u32 cart_other_read16(u32 address, int access_bits);
void cart_other_write8(u32 address, u32 value, int access_bits);
