// The SVP: a cartridge with an SSP1601 signal processor, which draws into 128 KB of DRAM that the 68000
// reads and the VDP's DMA takes to the screen.
#pragma once

// Plugs the chip into the console's hooks.
void svp_init();
