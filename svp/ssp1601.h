// The SSP1601: a 16-bit signal processor with a 32-bit accumulator, a multiplier that is always at work,
// and two banks of RAM. It reaches the cartridge's memories through five programmable windows.
#pragma once

#include "common/bits.h"
#include "common/memory.h"

enum ssp_register : u32 {
    ssp_none, // reads as 0xFFFF; an access with it as the other operand is called blind
    ssp_x,
    ssp_y,
    ssp_a,
    ssp_st,
    ssp_stack,
    ssp_pc,
    ssp_p,
    ssp_pm0,
    ssp_pm1,
    ssp_pm2,
    ssp_xst,
    ssp_pm4,
    ssp_pmc = 14,
    ssp_al,
};

// The bits of `run_status`.
enum : u32 {
    ssp_pmc_half = 0x0001,  // PMC has had its address, and waits for its mode
    ssp_pmc_armed = 0x0002, // the next access to a window programs it
    ssp_waits_for_xst = 0x2000,
    ssp_waits_for_30fe06 = 0x4000,
    ssp_waits_for_30fe08 = 0x8000,
    ssp_waits = ssp_waits_for_xst | ssp_waits_for_30fe06 | ssp_waits_for_30fe08,
};

// PM0 as a plain register tells each side that the other has written XST.
enum : u16 { ssp_xst_from_dsp = 1, ssp_xst_from_m68k = 2 };

// How a window is set up, and what PMC holds.
struct ssp_window {
    u16 mode;
    u16 address;
};

struct ssp_context {
    Memory<u16, 512> dsp_ram; // RAM0, then RAM1
    std::array<u16, 16> regs; // by number; A, AL, P and PMC are not here
    u32 a;
    u32 z_source; // Z is set when this is 0, and N is bit 31 of the next: they are not kept in ST
    u32 n_source;
    std::array<u8, 8> ptr_regs; // four for each bank
    std::array<u16, 6> stack;
    ssp_window pmc;
    std::array<ssp_window, 5> pm_read_slots;
    std::array<ssp_window, 5> pm_write_slots;
    u32 run_status;
};

constexpr u32 svp_iram_words = 0x400;

struct svp_state {
    Memory<u16, 0x10000> iram_rom; // the program: RAM at the bottom, then the cartridge's own words
    Memory<u16, 0x10000> dram;
    ssp_context ssp;
};

inline svp_state svp;

void ssp_reset();

// Runs until the cycles are spent or the program begins to wait for the 68000.
void ssp_run(s32 cycles);

// The registers from PM0 up. `opcode` is the instruction that makes the access, and `address` its place.
u16 ssp_read_external(u32 number, u16 opcode, u16 address);
void ssp_write_external(u32 number, u16 opcode, u16 value);

// A word of the cartridge image; 0 beyond its end.
u16 svp_image_word(u32 index);
