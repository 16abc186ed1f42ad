// Everything inside the Mega CD. The records of its chips go into state files as they are.
#pragma once

#include "core/addon.h"

// ---- Word RAM

// 256 KB that one processor has at a time (2M), or two banks of 128 KB, one for each (1M). The banks lie
// over the second half of the 2M view, which lets either layout be turned into the other in place.
struct word_ram_area {
    std::array<u16, 0x30000> words;

    WordView<0x40000> word_ram2M() { return {words.data()}; }
    WordView<0x20000> word_ram1M(u32 bank) { return {&words[0x10000 * (1 + bank % 2)]}; }
};

// ---- The gate array's registers, by byte

enum : u32 {
    mcd_reg_reset = 0x00,
    mcd_reg_sub_control = 0x01,
    mcd_reg_write_protect = 0x02,
    mcd_reg_memory_mode = 0x03,
    mcd_reg_cdc_mode = 0x04,
    mcd_reg_cdc_address = 0x05,
    mcd_reg_cdc_data = 0x06,
    mcd_reg_hint_vector = 0x06, // on the main side
    mcd_reg_cdc_host = 0x08,
    mcd_reg_cdc_dma = 0x0A,
    mcd_reg_stopwatch = 0x0C,
    mcd_reg_main_flag = 0x0E,
    mcd_reg_sub_flag = 0x0F,
    mcd_reg_main_comm = 0x10,
    mcd_reg_sub_comm = 0x20,
    mcd_reg_comm_end = 0x30,
    mcd_reg_timer = 0x31,
    mcd_reg_int_mask = 0x33,
    mcd_reg_fader = 0x34,
    mcd_reg_drive_flags = 0x36,
    mcd_reg_cdd_control = 0x37,
    mcd_reg_cdd_status = 0x38,
    mcd_reg_cdd_command = 0x42,
    mcd_reg_cdd_command_end = 0x4C,
    mcd_reg_font_colours = 0x4D,
    mcd_reg_font_bits = 0x4E,
    mcd_reg_font_data = 0x50,
    mcd_reg_gfx = 0x58,
    mcd_reg_gfx_end = 0x68,
};

// The memory mode register.
enum : u8 {
    RET = 0x01,  // 2M: the main CPU has word RAM. 1M: the number of its bank
    DMNA = 0x02, // 2M: the sub CPU has word RAM. 1M: the main CPU asks for a swap
    mode_1M = 0x04,
    mode_priority = 0x18,
    mode_prg_bank = 0xC0,
};

constexpr u8 drive_on_data_track = 0x01; // in mcd_reg_drive_flags
constexpr u8 cdd_control_request = 0x04; // in mcd_reg_cdd_control

// ---- The chips

enum : u8 { s68k_released = 1, s68k_bus_requested = 2 };
enum : u32 { mcd_sub_reset_pending = 1, mcd_hand_over_pending = 2 };

constexpr s32 int3_timer_mask = 0xFFFFFF;

// How often the drive ticks, in tenths of a line: 75 times a second.
constexpr u32 cdd_tick_period_ntsc = 2096;
constexpr u32 cdd_tick_period_pal = 2080;

struct mcd_misc_state {
    u16 hint_vector; // only in a state file; the live one is in the system program's vector table
    u8 s68k_control;
    u8 s68k_pending_irqs;
    u32 mcd_flags;
    u32 cdd_tick_counter;
    u16 cdda_position;
    u8 cdda_track;
    u8 padding;
    s32 int3_timer; // this and the next are 16.16
    u32 stopwatch;
    u8 bram_cart_reg;
    std::array<u8, 39> reserved;
};
static_assert(sizeof(mcd_misc_state) == 64 && offsetof(mcd_misc_state, bram_cart_reg) == 24);

struct pcm_channel {
    u8 ENV;
    u8 PAN;
    u16 FD; // the step, 5.11
    u16 LS; // where the loop starts
    u8 ST;  // where the sample starts, in pages of 256
    u8 padding;
    u32 address; // 16.11
    u32 reserved;
};

struct pcm_state {
    u8 control;
    u8 enable;
    u8 current_channel;
    u8 wave_bank;
    u32 reserved;
    std::array<pcm_channel, 8> channels;
};
static_assert(sizeof(pcm_state) == 136 && offsetof(pcm_channel, address) == 8);

// The drive's next answer. The three times are two decimal digits, one to a byte.
struct cdd_answer {
    u16 Status; // the drive's state, and the request that is answered
    u16 Minute;
    u16 Second;
    u16 Frame;
    u8 ext;
    std::array<u8, 3> reserved;
};
static_assert(sizeof(cdd_answer) == 12);

enum : u32 {
    drive_no_disc = 0x00000,
    drive_playing = 0x00100,
    drive_fast_forward = 0x00300,
    drive_rewind = 0x10300,
    drive_ready = 0x00400,
    drive_tray_open = 0x00500,
    drive_stopped = 0x00900,
};

enum : u32 { cdd_reading = 0x1, cdc_transfer_active = 0x8 };

struct drive_state {
    u32 drive_status;
    u32 cdd_flags;
    s32 current_lba;
    s32 current_track;
    s32 seek_delay; // in ticks
    u8 status_ready;
    std::array<u8, 27> reserved;
};
static_assert(sizeof(drive_state) == 48 && offsetof(drive_state, status_ready) == 20);

constexpr u32 raw_sector_size = 2352;
constexpr u32 data_sector_size = 2048;

struct cdc_state {
    std::array<u8, 0x10000 + raw_sector_size> Buffer; // a sector fits behind any 16-bit address
    u32 COMIN;
    u32 IFSTAT;
    s32 DBC; // the bytes still to move, less one
    u32 DAC; // where the next of them is
    std::array<u8, 4> HEAD;
    u32 PT; // where the last sector is
    u32 WA;
    std::array<u8, 4> STAT;
    u32 SBOUT;
    u32 IFCTRL;
    std::array<u8, 4> CTRL;
    u32 read_mask; // the registers read since the last sector
};
static_assert(sizeof(cdc_state) == 67936 && offsetof(cdc_state, read_mask) == 67932);

struct gfx_state {
    std::array<u32, 8> regs;
    u32 stamp_map_addr;
    u32 trace_address;
    u32 function;         // the priority mode and the stamp size, as they were at the start
    u32 line_accumulator; // this and the next are lines of the image, 16.16
    u32 line_period;
    u32 line_offset;
    std::array<u8, 40> reserved;
};
static_assert(sizeof(gfx_state) == 96 && offsetof(gfx_state, line_offset) == 52);

// The system program is not here: it stays in the cartridge image's place.
struct mcd_state {
    Memory<u16, 0x40000> prg_ram;
    word_ram_area word_ram;
    Memory<u8, 0x10000> pcm_ram;
    Memory<u8, 0x200> s68k_regs;
    Memory<u8, 0x2000> bram;
    mcd_misc_state m;
    pcm_state pcm;
    cdd_answer cdd;
    cdc_state cdc;
    drive_state scd;
    gfx_state rot_comp;
};

inline mcd_state mcd;

inline WordView<0x20000> bios_rom() { return {Nalo.rom}; }
inline u16& hint_vector() { return bios_rom().word(0x72); }

inline u16 mcd_reg_word(u32 reg) { return make_word(mcd.s68k_regs[reg], mcd.s68k_regs[reg + 1]); }

inline void s68k_regs_store_swapped(u32 reg, u32 value) {
    mcd.s68k_regs[reg] = high_byte(value);
    mcd.s68k_regs[reg + 1] = low_byte(value);
}

inline u8& memory_mode() { return mcd.s68k_regs[mcd_reg_memory_mode]; }
inline bool in_1M_mode() { return memory_mode() & mode_1M; }
inline bool s68k_runs() {
    return (mcd.m.s68k_control & (s68k_released | s68k_bus_requested)) == s68k_released;
}
