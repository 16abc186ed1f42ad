// The console as a whole: the record of its memories and latches, the options that shape the emulation,
// and the clock by which every chip places an access in time.
#pragma once

#include "common/bits.h"
#include "common/memory.h"
#include "cpu/m68k/m68k.h"
#include "video/vdp_state.h"

#include <algorithm>

// ---- The record

enum : u8 {
    z80_runs = 1,      // the 68000 does not hold its bus
    z80_caught_up = 2, // it has had the time since its release, and now runs line by line
};

enum : s8 { palette_current, palette_cram_changed, palette_mode_changed };

constexpr s16 no_scanline = -1; // the block driver does not count lines

// The small latches of every chip. State files hold this record as it is.
struct misc_state {
    u8 rotate_count; // gives a program that waits for a bit to change something that changes
    u8 z80Run;
    std::array<u8, 2> pad_th_phase;
    s16 scanline;
    s8 palette_dirty;
    u8 hw_version;
    u8 pal;
    u8 sram_reg;
    u16 z80_bank;
    u16 z80_read_addr;
    u8 z80_read_count;
    u8 reserved;
    std::array<u8, 2> pad_delay;
    u16 eeprom_addr;
    u8 eeprom_cycle;
    u8 eeprom_slave;
    std::array<u8, 2> prot_bytes;
    u16 dma_words; // already moved, but not yet paid for in time
    u16 reserved2;
    u32 frame_count;
};
static_assert(sizeof(misc_state) == 32 && offsetof(misc_state, z80_bank) == 10 &&
              offsetof(misc_state, dma_words) == 24);

struct machine_state {
    Memory<u16, 0x8000> ram;
    Memory<u16, 0x8000> vram;
    Memory<u8, 0x2000> zram;
    Memory<u8, 16> ioports;
    Memory<u16, 64> cram;
    Memory<u16, 64> vsram;
    u16* rom;    // see cart_image for what lies behind the image
    u32 romsize; // in bytes; 0 without a cartridge
    misc_state m;
    vdp_state video;
};

inline machine_state Nalo;

inline WordView<0x10000> work_ram() { return by_address(Nalo.ram); }

constexpr u32 core_hw_mega_cd = 1;
inline u32 core_hw_flags;

inline bool core_has_mega_cd() { return core_hw_flags & core_hw_mega_cd; }

// ---- The options

enum : u32 {
    emu_opt_fm = 0x1,
    emu_opt_psg = 0x2,
    emu_opt_z80 = 0x4,
    emu_opt_stereo = 0x8,
    emu_opt_full_frame = 0x10,
    emu_opt_six_button = 0x20,
    emu_opt_accurate = 0x40,
    emu_opt_accurate_sprites = 0x80,
    emu_opt_no_center = 0x100,
    emu_opt_mcd_pcm = 0x400,
    emu_opt_mcd_cdda = 0x800,
    emu_opt_mcd_gfx = 0x1000,
    emu_opt_mcd_sync = 0x2000,
    emu_opt_mcd_bram_cart = 0x8000,
    emu_opt_no_fifo_timing = 0x10000,
};

inline u32 emu_options;

inline bool option(u32 any_of) { return emu_options & any_of; }

// ---- The clock, in cycles of the main 68000

constexpr s32 cycles_per_line = 488;
constexpr s32 ntsc_lines = 262;
constexpr s32 pal_lines = 312;

inline s32 core_frame_lines() { return Nalo.m.pal ? pal_lines : ntsc_lines; }
inline bool core_counts_lines() { return Nalo.m.scanline != no_scanline; }

inline u32 m68k_cycles_base;   // of all finished frames since the reset
inline u32 z80if_busreq_stamp; // when the 68000 last took the Z80's bus, since the reset
inline s32 z80if_run_stamp;    // since when a running Z80 is owed time

// In lock-step a slice is only a fraction of a line, so the line's own counters tell the time. The main CPU
// also runs alone, while the sub CPU is held and just before the vertical interrupt, and then its own cycles
// left tell it.
inline bool core_in_lock_step() { return core_has_mega_cd() && m68k_in_lock_step; }

inline s32 core_cycles_left() {
    return core_in_lock_step() ? m68k_cycles_aim - m68k_cycles_done : m68k_main_cpu.cycles_left;
}

inline s32 core_cycles_now() { return m68k_cycles_aim - core_cycles_left(); }
inline u32 core_cycles_since_reset() { return m68k_cycles_base + core_cycles_now(); }

// The Z80 can go on making the VDP stall a 68000 that is stalled already, so the debt needs a limit.
constexpr s32 longest_stall = 1 << 24;

// Takes time from the 68000's later slices.
inline void core_skip_cycles(s32 cycles) {
    m68k_cycles_done = std::min(m68k_cycles_done + cycles, longest_stall);
}

// Takes time from the running slice.
inline void core_stall(s32 cycles) {
    if (core_in_lock_step()) return core_skip_cycles(cycles);
    m68k_main_cpu.cycles_left = std::max(m68k_main_cpu.cycles_left - cycles, -longest_stall);
}

// Ends the running slice `cycles` from now. What it loses goes to the next one.
inline void core_end_slice_in(s32 cycles) {
    if (core_in_lock_step()) {
        m68k_cycles_done = m68k_cycles_aim - cycles;
    } else {
        m68k_cycles_done =
            std::clamp(m68k_cycles_done - m68k_main_cpu.cycles_left + cycles, 0, longest_stall);
        m68k_main_cpu.cycles_left = cycles;
    }
}
