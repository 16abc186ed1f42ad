// The inside of the YM2612, between its registers and its synthesis. The chip is computed at the output
// rate; its own clock enters only through the tables.
#pragma once

#include "common/bits.h"
#include "sound/ym2612.h"

// Levels are attenuations in steps of 3/32 dB.
constexpr s32 ym_silence = 1023;

// The operators in the order of their registers.
enum : u32 { op1, op3, op2, op4 };

enum class Envelope : u8 { off, release, sustain, decay, attack };

// How an envelope moves: at every 2^shift-th tick, by the next of eight increments.
struct ym_rate {
    std::array<u8, 8> increments;
    u8 shift;
};

// An operator: a sine wave with an envelope.
struct ym_slot {
    u32 phase; // a period is 2^26
    u32 incr;
    u8 dt_row;
    u8 mul; // in halves
    u8 ar, d1r, d2r, rr;
    u8 ksr_shift;
    u8 ksr; // what the note's pitch adds to the rates
    bool key_on;
    bool am_on;
    Envelope eg_state;
    s32 eg_volume;
    s32 tl;
    s32 sl;
};

struct ym_pitch {
    u32 fc;
    u32 block_fnum;
    u8 kcode;
};

struct ym_channel {
    std::array<ym_slot, 4> slots;
    ym_pitch pitch;
    bool stale;    // the slots' increments no longer follow from the registers
    bool sounding; // a slot has been keyed on since all were last silent
    bool left, right;
    u8 algo;
    u8 fb_shift;
    u8 pms;
    u8 ams_shift;
    std::array<s32, 2> op1_out; // the previous and the current, for feedback
    s32 mem_value;              // a modulator's output on its way, a sample late
};

struct ym_timer {
    u32 value;
    u32 count;
};

// What every channel runs by.
struct ym_clocks {
    u32 eg_timer;
    u32 eg_cnt;
    u32 lfo_cnt;
    u8 lfo_am;
    u8 lfo_pm_step;
};

struct ym_chip_wide {
    u8 ym_address;
    u8 status;
    u8 ym_mode;
    u8 fn_h;
    u8 sl3_fn_h;
    std::array<ym_pitch, 3> sl3; // channel 3 can give each operator a pitch of its own
    ym_timer timer_a;
    ym_timer timer_b;
    u32 lfo_inc;
    ym_clocks clocks;
};

struct ym_state : YM2612state {
    std::array<ym_channel, 6> channels;
    bool dac_enable;
    s32 dac_sample;
    ym_chip_wide opn;
};

inline ym_state ym;

// ---- Tables

constexpr u32 ym_silent_row = 416;

// An operator's output by half its level and by its place in a quarter of the wave. The last row is all 0.
inline std::array<std::array<s16, 256>, ym_silent_row + 1> ym_op_tab;

inline u32 eg_timer_add;
inline std::array<std::array<s32, 32>, 8> ym_dt_table; // by detune and key code
inline std::array<u32, 8> lfo_freq;

void ym_init_tables();
void ym_set_prescaler(s32 clock, s32 rate);

// `fine_block_fnum` has one more bit of F-number than the registers, which the LFO can move.
ym_pitch ym_pitch_of(u32 fine_block_fnum);
s32 ym_lfo_pm_offset(u32 block_fnum, u32 depth, u32 step);

// The rate of the part of its envelope that the slot is in.
const ym_rate& ym_rate_of(const ym_slot& slot);
