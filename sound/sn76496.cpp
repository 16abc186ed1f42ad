#include "sound/sn76496.h"

#include "common/bits.h"
#include "sound/driver.h"

#include <algorithm>
#include <span>

namespace {

constexpr u32 channel_count = 4;
constexpr u32 noise = 3;
constexpr u32 noise_control = 6;
constexpr s32 one_sample = 0x10000;
constexpr s32 longest_period = 0x3FF;
constexpr s32 low_bits = 0x00F;                       // a latch byte's share, and all of a four-bit register
constexpr s32 high_bits = longest_period & ~low_bits; // a tone period's data byte's share
constexpr s32 loudest = 6143;
constexpr s32 noise_seed = 0x0F35;
constexpr s32 white_noise_taps = 0x14002;
constexpr s32 periodic_noise_taps = 0x8000;
constexpr u32 noise_follows_tone_2 = 3; // the noise's rate that takes the third tone's period

// Each channel has two registers, its period (the noise's control) and its attenuation.
constexpr bool is_tone_period(u32 number) { return number % 2 == 0 && number != noise_control; }

// Two decibels to a step; the last is silence.
constexpr auto vol_table = [] {
    std::array<s32, 16> levels{};
    double level = loudest;
    for (u32 step = 0; step < 15; ++step, level *= 0.7943282345944098) levels[step] = static_cast<s32>(level);
    return levels;
}();

struct psg_state : SN76496state {
    s32 update_step; // the time of one count, which is 16 clocks
};

psg_state psg;

u32 noise_rate() { return bits(psg.registers[noise_control], 1, 0); }

void update_noise_period() {
    const u32 rate = noise_rate();
    psg.period[noise] = rate == noise_follows_tone_2 ? 2 * psg.period[2] : psg.update_step << (5 + rate);
}

void restart_noise() {
    psg.noise_shift = noise_seed;
    psg.output[noise] = 1;
}

// The time that a tone spends high during one sample.
s32 tone_high_time(s32& count, s32& output, s32 period) {
    s32 high = output ? count : 0;
    count -= one_sample;
    while (count <= 0) {
        count += period;
        if (count > 0) {
            output ^= 1;
            if (output) high += period;
            break;
        }
        count += period; // a whole wave within the sample
        high += period;
    }
    return output ? high - count : high;
}

s32 noise_high_time(s32& count, s32& output) {
    s32 high = 0;
    for (s32 left = one_sample; left > 0;) {
        const s32 step = std::min(count, left);
        if (output) high += step;
        left -= step;
        count -= step;
        if (count > 0) break;
        if (psg.noise_shift & 1) psg.noise_shift ^= psg.noise_feedback;
        psg.noise_shift >>= 1;
        output = psg.noise_shift & 1;
        count = psg.period[noise];
    }
    return high;
}

void add_channel(u32 channel, std::span<u32> sums) {
    const s32 volume = psg.volume[channel];
    s32 count = psg.count[channel];
    s32 output = psg.output[channel];
    if (volume == 0) {
        // A silent channel spends no time flipping: it waits with its next flip.
        const s32 duration = static_cast<s32>(sums.size()) * one_sample;
        if (count > duration) count -= duration;
    } else if (channel == noise) {
        for (u32& sum : sums) sum += volume * noise_high_time(count, output);
    } else {
        const s32 period = psg.period[channel];
        for (u32& sum : sums) sum += volume * tone_high_time(count, output, period);
    }
    psg.count[channel] = count;
    psg.output[channel] = output;
}

} // namespace

const SN76496state* const psg_save_ptr = &psg;

void psg_init(s32 clock, s32 rate) {
    psg.update_step = static_cast<s32>(s64{rate} * 16 * one_sample / clock);
    psg.registers = {0, 15, 0, 15, 0, 15, 0, 15};
    psg.last_register = 0;
    psg.volume = psg.output = {};
    psg.period.fill(psg.update_step);
    psg.count = psg.period;
    restart_noise();
}

// A byte with bit 7 set names a register and brings its low four bits. One without goes to the same register.
void psg_write(u8 value) {
    const bool latch = bit(value, 7);
    if (latch) psg.last_register = static_cast<s32>(bits(value, 6, 4));
    const u32 number = psg.last_register;
    const u32 channel = number / 2;
    const bool is_tone = is_tone_period(number);

    s32& reg = psg.registers[number];
    if (is_tone && !latch) {
        replace_bits(reg, high_bits, value << 4);
    } else {
        replace_bits(reg, low_bits, value);
    }

    if (is_tone) {
        psg.period[channel] = psg.update_step * std::max(reg, 1);
        if (channel == 2 && noise_rate() == noise_follows_tone_2) update_noise_period();
    } else if (number == noise_control) {
        psg.noise_feedback = bit(reg, 2) ? white_noise_taps : periodic_noise_taps;
        update_noise_period();
        restart_noise();
    } else {
        psg.volume[channel] = vol_table[value % 16];
    }
}

void psg_update(s16* out, s32 length, bool stereo) {
    constexpr u32 ceiling = 18431;
    std::array<u32, sound_longest_frame> buffer{};
    const std::span<u32> sums = std::span{buffer}.first(length);
    for (u32 channel = 0; channel < channel_count; ++channel) add_channel(channel, sums);

    for (const u32 sum : sums) {
        *out = static_cast<s16>(*out + std::min(sum / one_sample, ceiling));
        out += stereo ? 2 : 1;
    }
}

void psg_load_state(const SN76496state& saved) {
    const s32 longest = 2 * longest_period * psg.update_step; // the noise's, when it follows the third tone
    static_cast<SN76496state&>(psg) = saved;
    // Only the tone periods have more than four bits.
    for (u32 number = 0; number < psg.registers.size(); ++number)
        psg.registers[number] &= is_tone_period(number) ? longest_period : low_bits;
    psg.last_register &= 7;
    psg.noise_shift &= 0x1FFFF;
    psg.noise_feedback &= white_noise_taps | periodic_noise_taps;
    psg.reserved = 0;
    for (u32 i = 0; i < channel_count; ++i) {
        psg.volume[i] = std::clamp(psg.volume[i], 0, loudest);
        psg.period[i] = std::clamp(psg.period[i], psg.update_step, longest);
        psg.count[i] = std::clamp(psg.count[i], 1, longest);
        psg.output[i] &= 1;
    }
}
