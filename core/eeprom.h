// A serial EEPROM, which the 68000 drives bit by bit over a clock line (SCL) and a data line (SDA).
// A transfer runs from a start to a stop condition, in bytes of eight clocks and one to acknowledge.
#pragma once

#include "common/types.h"

void eeprom_window_write(u32 address, u32 value);

// The data line, on the bit that the cartridge wires it to.
u32 eeprom_read();
