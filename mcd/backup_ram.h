// Where the Mega CD keeps saved games: 8 KB inside it, for the sub CPU, and a cartridge of 64 KB in the
// console's slot, for the main CPU. Both are a byte wide, with one byte to each word of their addresses.
#pragma once

#include "mcd/state.h"

// A soft reset keeps what both hold.
void mcd_backup_reset(Reset kind);

u16 mcd_bram_read16(u32 address);
void mcd_bram_write8(u32 address, u8 value);
void mcd_bram_write16(u32 address, u16 value);

// For any address that nothing else on the main CPU's bus has.
u16 mcd_backup_cart_read16(u32 address, int access_bits);
void mcd_backup_cart_write8(u32 address, u8 value);
