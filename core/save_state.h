// Save states; docs/formats.md has their layout. A file is read whole into a copy of the machine and
// checked there, so one that is refused changes nothing.
#pragma once

#include "core/machine.h"
#include "cpu/z80/z80.h"
#include "sound/sn76496.h"
#include "sound/ym2612.h"

#include <cstdio>

enum : int { state_write = 1, state_read = 2, state_with_machine = 4 };

// Returns 0, or 1 for a write that failed or a file that is refused.
int state_save_load(int flags, std::FILE* file);

// The rest is shared with the Mega CD's state.

constexpr u32 state_version = 0x133;

// Every byte of a state moves through these.
constexpr auto areaRead = std::fread;
constexpr auto areaWrite = std::fwrite;
constexpr auto areaEof = std::feof;
constexpr auto areaSeek = std::fseek;

struct m68k_save_block {
    std::array<u32, 16> regs;
    u32 pc;
    u32 sr;
    u32 inactive_sp;
    u8 irql;
    u8 stopped;
    std::array<u8, 18> reserved;
};
static_assert(sizeof(m68k_save_block) == 96 && offsetof(m68k_save_block, irql) == 76);

struct z80_save_block {
    u32 magic;
    u32 pc;
    z80_registers registers;
    std::array<u8, 36> reserved;
};
static_assert(sizeof(z80_save_block) == 96);

// The console without its cartridge, in the order of a Mega Drive state file.
struct console_blocks {
    decltype(Nalo.ram) ram;
    decltype(Nalo.vram) vram;
    decltype(Nalo.zram) zram;
    decltype(Nalo.cram) cram;
    decltype(Nalo.vsram) vsram;
    m68k_save_block cpu;
    misc_state misc;
    vdp_state video;
    z80_save_block cpu_z80; // this and the next two are in a file only while their chips are emulated
    SN76496state psg;
    YM2612state fm;
};
static_assert(sizeof(console_blocks) == 140436 && offsetof(console_blocks, cpu_z80) == 139712);

inline bool state_has_z80() { return option(emu_opt_fm | emu_opt_psg | emu_opt_z80); }
inline bool state_has_psg() { return option(emu_opt_fm | emu_opt_psg); }
inline bool state_has_fm() { return option(emu_opt_fm); }

m68k_save_block state_pack_m68k(const m68k_context& cpu);
void state_unpack_m68k(const m68k_save_block& block, m68k_context& cpu);

void state_capture(console_blocks& blocks);

// Rebuilding the YM2612 from its registers ends its notes, so that is the caller's choice.
void state_restore(const console_blocks& blocks, bool rebuild_fm);
