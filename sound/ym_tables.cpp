// The YM2612's tables. The chip multiplies by adding logarithms; all of that is folded into one look-up here.
#include "sound/ym_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// What an envelope moves by, on each of eight steps in turn.
// clang-format off
constexpr std::array<std::array<u8, 8>, 19> ym_eg_inc = {{
    {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2}, {1, 2, 1, 2, 1, 2, 1, 2}, {1, 2, 2, 2, 1, 2, 2, 2},
    {2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 4, 2, 2, 2, 4}, {2, 4, 2, 4, 2, 4, 2, 4}, {2, 4, 4, 4, 2, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 8, 4, 4, 4, 8}, {4, 8, 4, 8, 4, 8, 4, 8}, {4, 8, 8, 8, 4, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8}, {16, 16, 16, 16, 16, 16, 16, 16}, {0, 0, 0, 0, 0, 0, 0, 0},
}};
// clang-format on
constexpr ym_rate instant_attack = {ym_eg_inc[17], 0};

// The chip's rates 0-63 stand at 32-95, so that a register's 0 stays at rest whatever key scaling adds.
constexpr auto ym_eg_rates = [] {
    std::array<ym_rate, 128> rates{};
    for (u32 rate = 0; rate < rates.size(); ++rate) {
        if (rate < 32) {
            rates[rate] = {ym_eg_inc[18], 0};
        } else if (rate < 80) {
            rates[rate] = {ym_eg_inc[rate % 4], static_cast<u8>(11 - (rate - 32) / 4)};
        } else {
            rates[rate] = {ym_eg_inc[std::min(4 + rate - 80, 16U)], 0};
        }
    }
    return rates;
}();

// By detune and key code.
// clang-format off
constexpr std::array<std::array<u8, 32>, 4> ym_dt_source = {{
    {},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
}};
// clang-format on

constexpr std::array<u8, 16> ym_fktable = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<u8, 8> ym_lfo_samples_per_step = {108, 77, 71, 67, 62, 44, 8, 5};

// What F-number bits 4 to 8 add to the vibrato, by depth and by step within a quarter of its wave.
// Bits 9 and 10 add twice and four times what bit 8 does.
// clang-format off
constexpr u8 ym_lfo_pm_output[5][8][8] = {
    {{}, {}, {}, {}, {}, {}, {}, {0, 0, 0, 0, 1, 1, 1, 1}},
    {{}, {}, {}, {}, {}, {}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2, 2, 3}},
    {{}, {}, {}, {}, {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2, 2, 3},
     {0, 0, 2, 3, 4, 4, 5, 6}},
    {{}, {}, {0, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1, 2},
     {0, 0, 1, 1, 2, 2, 2, 3}, {0, 0, 2, 3, 4, 4, 5, 6}, {0, 0, 4, 6, 8, 8, 10, 12}},
    {{}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 2, 2, 2, 3, 4},
     {0, 0, 2, 3, 4, 4, 5, 6}, {0, 0, 4, 6, 8, 8, 10, 12}, {0, 0, 8, 12, 16, 16, 20, 24}},
};
// clang-format on

std::array<u32, 4096> ym_fn_table;

constexpr u32 halve_rounding_up(u32 value) { return (value + 1) / 2; }

void build_operator_table() {
    // The attenuation along a quarter of a sine, in 256ths of a halving, and the amplitude that each leaves.
    std::array<u32, 256> ym_sin_tab{};
    std::array<u32, 256> ym_tl_tab{};
    for (u32 i = 0; i < 256; ++i) {
        const double sine = std::sin((2 * i + 1) * std::numbers::pi / 1024);
        ym_sin_tab[i] = halve_rounding_up(static_cast<u32>(-512 * std::log(sine) / std::numbers::ln2));
        ym_tl_tab[i] = halve_rounding_up(static_cast<u32>(65536 / std::pow(2, (i + 1) / 256.0)) >> 4) << 2;
    }
    for (u32 row = 0; row < ym_silent_row; ++row) {
        for (u32 place = 0; place < 256; ++place) {
            const u32 attenuation = ym_sin_tab[place] + 8 * row;
            ym_op_tab[row][place] = static_cast<s16>(ym_tl_tab[attenuation % 256] >> (attenuation / 256));
        }
    }
}

// The detune steps at this rate: the second four are the first four turned downwards.
void ym_init_detune(double freqbase) {
    for (u32 detune = 0; detune < 4; ++detune) {
        for (u32 kcode = 0; kcode < 32; ++kcode) {
            ym_dt_table[detune][kcode] = static_cast<s32>(ym_dt_source[detune][kcode] * freqbase * 64);
            ym_dt_table[detune + 4][kcode] = -ym_dt_table[detune][kcode];
        }
    }
}

} // namespace

void ym_init_tables() {
    static bool built = false;
    if (!built) build_operator_table();
    built = true;
}

void ym_set_prescaler(s32 clock, s32 rate) {
    constexpr double clocks_per_sample = 144;
    // The chip's samples to one of ours.
    const double freqbase = static_cast<double>(clock) / rate / clocks_per_sample;

    eg_timer_add = static_cast<u32>(freqbase * 65536);
    for (u32 i = 0; i < ym_fn_table.size(); ++i) ym_fn_table[i] = static_cast<u32>(i * freqbase * 2048);
    for (u32 i = 0; i < lfo_freq.size(); ++i)
        lfo_freq[i] = static_cast<u32>(1.0 / ym_lfo_samples_per_step[i] * freqbase * (1 << 25));
    ym_init_detune(freqbase);
}

ym_pitch ym_pitch_of(u32 fine_block_fnum) {
    const u32 block = bits(fine_block_fnum, 14, 12);
    const u32 fnum = bits(fine_block_fnum, 11, 0);
    return {ym_fn_table[fnum] >> (7 - block), fine_block_fnum / 2,
            static_cast<u8>(block << 2 | ym_fktable[fnum >> 8])};
}

s32 ym_lfo_pm_offset(u32 block_fnum, u32 depth, u32 step) {
    const u32 place = bit(step, 3) ? 7 - step % 8 : step % 8;
    s32 offset = static_cast<s32>(bits(block_fnum, 10, 8)) * ym_lfo_pm_output[4][depth][place];
    for (u32 i = 0; i < 4; ++i) offset += bit(block_fnum, 4 + i) * ym_lfo_pm_output[i][depth][place];
    return bit(step, 4) ? -offset : offset;
}

const ym_rate& ym_rate_of(const ym_slot& slot) {
    switch (slot.eg_state) {
    case Envelope::attack: return slot.ar + slot.ksr >= 94 ? instant_attack : ym_eg_rates[slot.ar + slot.ksr];
    case Envelope::decay: return ym_eg_rates[slot.d1r + slot.ksr];
    case Envelope::sustain: return ym_eg_rates[slot.d2r + slot.ksr];
    case Envelope::release: return ym_eg_rates[slot.rr + slot.ksr];
    default: return ym_eg_rates[0];
    }
}
