/*
 * Gathers a frame's sound in `sound_out` and hands it to the host. sound_rerate sets the frame's
 * length, spreads its samples over the lines in sound_dac_table and restarts the chips. During the
 * frame sound_line_step writes the DAC's current value at the line's samples; sound_flush then
 * adds the other voices on top. So sound_rerate has to run before the first line, and again when
 * the rate, region or stereo option changes.
 */
#include "sound/driver.h"

#include "core/machine.h"
#include "sound/mixer.h"
#include "sound/sn76496.h"
#include "sound/ym2612.h"

namespace {

// The output samples that fall into a line.
struct line_samples {
    u16 first;
    u16 count;
};

std::array<line_samples, pal_lines> sound_dac_table;
std::array<s32, 2 * sound_longest_frame> mix_buffer;
void (*mix_hook)(s16* out, const s32* mix, s32 count) = mix_32_to_16_stereo;

s32 channels() { return option(emu_opt_stereo) ? 2 : 1; }
s32 buffer_capacity() { return sound_len + (sound_len_rem != 0); }

// The buffer's lines, in the order in which it is filled.
s32 nth_line(s32 n) { return (sound_flush_line + 1 + n) % core_frame_lines(); }

void place_samples(s32 line, s32 first, s32 count) {
    sound_dac_table[line] = {low_word(first), low_word(count)};
}

void spread_few_samples(s32 lines) {
    place_samples(nth_line(0), 0, 1);
    for (s32 n = 1, error = -sound_len, last = 0; n < lines; ++n, error -= sound_len) {
        const bool gets_one = error < 0;
        if (gets_one) error += lines;
        last += gets_one;
        place_samples(nth_line(n), last, gets_one);
    }
}

void spread_many_samples(s32 lines) {
    const s32 halfway_line = Nalo.m.pal ? 68 : 93;
    s32 placed = 0;
    // A line adds sound_len to the error and a sample takes `lines` off. With 735 samples and 262
    // lines, the first line gets 3 and leaves -51; the next starts at 684.
    for (s32 n = 0, error = sound_len; n < lines - 1; ++n, error += sound_len) {
        // By this line half the samples must be placed, even if the error alone would give fewer.
        const s32 due = nth_line(n) == halfway_line ? sound_len / 2 : 0;
        s32 count = 0;
        for (; error >= 0 || placed + count < due; error -= lines) ++count;
        place_samples(nth_line(n), placed, count);
        placed += count;
    }
    place_samples(sound_flush_line, placed, std::max(sound_len - placed, 0) + (sound_len_rem != 0));
}

void sound_build_dac_table() {
    const s32 lines = core_frame_lines();
    if (sound_len <= lines) return spread_few_samples(lines);
    spread_many_samples(lines);
}

void write_dac_samples(s32 line) {
    constexpr s32 most_to_a_line = 3;
    const auto [first, count] = sound_dac_table[line];
    const s32 end = std::min(first + std::min<s32>(count, most_to_a_line), buffer_capacity());
    for (s32 i = first; i < end; ++i) sound_out[i * channels()] = static_cast<s16>(*ym_dac_sample_ptr);
}

// The two chips' clocks in hertz, by region.
constexpr s32 fm_clock_ntsc = 7670442;
constexpr s32 fm_clock_pal = 7600489;
constexpr s32 psg_clock_ntsc = 3579540;
constexpr s32 psg_clock_pal = 3546894;

void restart_chips(bool keep_state) {
    // Copied first, as psg_init overwrites the state behind psg_save_ptr. psg_load_state must come
    // after it, since it limits the periods by the new step.
    const YM2612state fm = *ym_get_regs();
    const SN76496state psg = *psg_save_ptr;
    ym_init(Nalo.m.pal ? fm_clock_pal : fm_clock_ntsc, sound_rate);
    psg_init(Nalo.m.pal ? psg_clock_pal : psg_clock_ntsc, sound_rate);
    if (!keep_state) return;
    ym_get_regs()->regs = fm.regs;
    ym_restore();
    psg_load_state(psg);
}

} // namespace

void sound_reset() {
    z80if_busreq_stamp = z80if_run_stamp = 0;
    sound_rerate(false);
}

void sound_rerate(bool keep_state) {
    if (core_has_mega_cd()) {
        // The CD mixers take stereo pairs in steps of 1, 2 or 4, hence 44100, 22050 or 11025, and
        // stereo.
        if (sound_rate != 11025 && sound_rate != 22050 && sound_rate != 44100) sound_rate = 22050;
        emu_options |= emu_opt_stereo;
    }
    sound_rate = std::clamp(sound_rate, sound_lowest_rate, sound_highest_rate);

    const s32 frame_rate = Nalo.m.pal ? 50 : 60;
    sound_len = sound_rate / frame_rate;
    // In 65536ths: 22050 at 60 frames gives 367 samples and a rest of 32768, one half.
    sound_len_rem = ((sound_rate % frame_rate) << 16) / frame_rate;
    sound_build_dac_table();
    restart_chips(keep_state);
    if (sound_addon_rate_hook) sound_addon_rate_hook(keep_state);

    mix_buffer = {};
    sound_clear_output();
    mix_hook = option(emu_opt_stereo) ? mix_32_to_16_stereo : mix_32_to_16_mono;
}

void sound_line_step(s32 line) {
    ym_step_timers();
    if (sound_out && *ym_dac_enable_ptr) write_dac_samples(line);
}

s32 sound_render(s32 offset, s32 length) {
    if (!sound_out) return length;
    const bool stereo = option(emu_opt_stereo);
    s16* out = sound_out + offset * channels();
    s32* mix = &mix_buffer[offset * channels()];

    std::fill_n(mix, length * channels(), 0);
    // The PSG adds to the DAC's samples already in `out`, so `mix` alone is cleared before.
    if (option(emu_opt_psg)) psg_update(out, length, stereo);
    if (option(emu_opt_fm)) ym_update(mix, length, stereo);
    if (sound_addon_mix_hook) sound_addon_mix_hook(mix, length, stereo);
    mix_hook(out, mix, length);
    return length;
}

void sound_clear_output() {
    if (sound_out) std::fill_n(sound_out, buffer_capacity() * channels(), 0);
}

void sound_flush() {
    if (!sound_out) return;
    const s32 length = sound_render(0, sound_len);
    if (sound_write_hook) sound_write_hook(length);
    // psg_update adds to what it finds, so old sound left here would be heard again.
    sound_clear_output();
}
