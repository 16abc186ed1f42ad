// From the YM2612's settings to samples. Channels are rendered one after another, each for the whole frame
// and each from the same clocks.
#include "sound/driver.h"
#include "sound/ym_state.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

// ---- Pitch

u32 increment_of(const ym_slot& slot, const ym_pitch& pitch) {
    return static_cast<s32>(slot.mul * (pitch.fc + ym_dt_table[slot.dt_row][pitch.kcode])) >> 1;
}

void ym_refresh_slot(ym_slot& slot, const ym_pitch& pitch) {
    slot.incr = increment_of(slot, pitch);
    slot.ksr = pitch.kcode >> slot.ksr_shift;
}

void ym_refresh_channel(ym_channel& channel) {
    const bool special = &channel == &ym.channels[2] && bits(ym.opn.ym_mode, 7, 6) != 0;
    ym_refresh_slot(channel.slots[op1], special ? ym.opn.sl3[1] : channel.pitch);
    ym_refresh_slot(channel.slots[op2], special ? ym.opn.sl3[2] : channel.pitch);
    ym_refresh_slot(channel.slots[op3], special ? ym.opn.sl3[0] : channel.pitch);
    ym_refresh_slot(channel.slots[op4], channel.pitch);
    channel.stale = false;
}

// ---- Envelopes

void ym_eg_step(ym_slot& slot, const ym_rate& rate, u32 eg_cnt) {
    const s32 increment = rate.increments[(eg_cnt >> rate.shift) % 8];
    s32& level = slot.eg_volume;
    if (slot.eg_state == Envelope::attack) {
        level = std::max(level + (increment * ~level >> 4), 0);
        if (level == 0) slot.eg_state = Envelope::decay;
    } else if (slot.eg_state == Envelope::decay) {
        level += increment;
        if (level >= slot.sl) slot.eg_state = Envelope::sustain;
    } else {
        level = std::min(level + increment, ym_silence);
        if (slot.eg_state == Envelope::release && level == ym_silence) slot.eg_state = Envelope::off;
    }
}

// The envelope next moves when these bits of the tick count are all 0. One that has come to rest never does.
u32 idle_mask(const ym_slot& slot, const ym_rate& rate) {
    const bool still = rate.increments[1] == 0;
    const bool at_rest = slot.eg_state == Envelope::off ||
                         (slot.eg_state == Envelope::decay && still && slot.eg_volume < slot.sl) ||
                         (slot.eg_state == Envelope::sustain && (still || slot.eg_volume == ym_silence));
    return at_rest ? ~0U : (1U << rate.shift) - 1;
}

// ---- One channel

// Where each of a sine's 1024 steps lies in the quarter wave of the table, and its sign.
struct sine_steps {
    std::array<u8, 1024> place;
    std::array<s32, 1024> sign;
};

constexpr sine_steps sine = [] {
    sine_steps steps{};
    for (u32 i = 0; i < 1024; ++i) {
        steps.place[i] = low_byte(bit(i, 8) ? ~i : i);
        steps.sign[i] = bit(i, 9) ? -1 : 1;
    }
    return steps;
}();

// The levels change only now and then, so each operator's row of the output table is kept at hand.
struct ym_render_ctx {
    ym_channel& channel;
    ym_clocks clocks;
    std::array<u32, 4> incr = {};
    std::array<const s16*, 4> rows = {};
    std::array<const ym_rate*, 4> rates = {};
    std::array<u32, 4> idle_masks = {};
    u32 common_idle_mask = 0;
    bool tremolo = false;

    void note_level(u32 op) {
        const ym_slot& slot = channel.slots[op];
        const u32 am = tremolo && slot.am_on ? (2 * clocks.lfo_am) >> channel.ams_shift : 0;
        rows[op] = ym_op_tab[std::min((slot.eg_volume + slot.tl + am) / 2, ym_silent_row)].data();
    }

    void note_rate(u32 op) {
        rates[op] = &ym_rate_of(channel.slots[op]);
        idle_masks[op] = idle_mask(channel.slots[op], *rates[op]);
        common_idle_mask = idle_masks[0] & idle_masks[1] & idle_masks[2] & idle_masks[3];
    }

    void step_envelopes() {
        for (u32 op = 0; op < 4; ++op) {
            ym_slot& slot = channel.slots[op];
            if ((clocks.eg_cnt & idle_masks[op]) != 0 || slot.eg_state == Envelope::off) continue;
            const Envelope before = slot.eg_state;
            ym_eg_step(slot, *rates[op], clocks.eg_cnt);
            if (slot.eg_state != before || slot.eg_volume == ym_silence) note_rate(op);
            note_level(op);
        }
    }

    // The LFO has 128 positions: a triangle for the level, and 32 steps for the pitch.
    void move_lfo(u32 from, u32 to) {
        clocks.lfo_am = to < 64 ? to : 127 - to;
        if (from / 4 != to / 4) clocks.lfo_pm_step = to / 4;
        for (u32 op = 0; tremolo && op < 4; ++op) note_level(op);
    }

    // One output sample passes. The envelopes tick at every third sample of the chip's.
    void advance_clocks() {
        constexpr u32 tick = 3 << 16;
        const u32 before = clocks.lfo_cnt;
        clocks.lfo_cnt += ym.opn.lfo_inc;
        if ((before ^ clocks.lfo_cnt) >> 25) move_lfo(before >> 25, clocks.lfo_cnt >> 25);
        for (clocks.eg_timer += eg_timer_add; clocks.eg_timer >= tick; clocks.eg_timer -= tick) {
            if ((++clocks.eg_cnt & common_idle_mask) == 0) step_envelopes();
        }
    }
};

// Vibrato is taken once for the whole frame.
ym_render_ctx begin_channel(ym_channel& channel) {
    ym_render_ctx ctx{channel, ym.opn.clocks};
    if (ym.opn.lfo_inc == 0) ctx.clocks.lfo_am = ctx.clocks.lfo_pm_step = 0;
    ctx.tremolo = ym.opn.lfo_inc != 0 && channel.ams_shift < 8;

    const s32 vibrato = ym_lfo_pm_offset(channel.pitch.block_fnum, channel.pms, ctx.clocks.lfo_pm_step);
    const ym_pitch bent = ym_pitch_of(2 * channel.pitch.block_fnum + vibrato);
    for (u32 op = 0; op < 4; ++op) {
        ctx.incr[op] = vibrato != 0 ? increment_of(channel.slots[op], bent) : channel.slots[op].incr;
        ctx.note_rate(op);
        ctx.note_level(op);
    }
    return ctx;
}

// How the operators modulate one another. `op(n, input)` is operator n's output, and `first` that of OP1.
template <u32 Algorithm>
s32 connect(const auto& op, s32 first, s32& mem) {
    const s32 delayed = mem;
    switch (Algorithm) {
    case 0: mem = op(op2, first); return op(op4, op(op3, delayed));
    case 1: mem = first + op(op2, 0); return op(op4, op(op3, delayed));
    case 2: mem = op(op2, 0); return op(op4, first + op(op3, delayed));
    case 3: mem = op(op2, first); return op(op4, delayed + op(op3, 0));
    case 4: return op(op2, first) + op(op4, op(op3, 0));
    case 5: mem = first; return op(op3, delayed) + op(op2, first) + op(op4, first);
    case 6: return op(op3, 0) + op(op2, first) + op(op4, 0);
    default: return first + op(op3, 0) + op(op2, 0) + op(op4, 0);
    }
}

template <u32 Algorithm>
void ym_render_loop(ym_render_ctx& ctx, std::span<s16> samples) {
    ym_channel& channel = ctx.channel;
    std::array<u32, 4> phase{};
    for (u32 op = 0; op < 4; ++op) phase[op] = channel.slots[op].phase;
    auto [previous, current] = channel.op1_out;
    s32 mem = channel.mem_value;
    const u32 feedback = channel.fb_shift != 0 ? 1U << channel.fb_shift : 0;

    const auto output = [&](u32 op, u32 step) {
        return ctx.rows[op][sine.place[step % 1024]] * sine.sign[step % 1024];
    };
    const auto modulated = [&](u32 op, s32 input) { return output(op, (phase[op] >> 16) + (input >> 1)); };
    for (s16& sample : samples) {
        ctx.advance_clocks();
        previous = std::exchange(current, output(op1, (phase[op1] + (previous + current) * feedback) >> 16));
        sample = static_cast<s16>(connect<Algorithm>(modulated, previous, mem));
        phase = {phase[0] + ctx.incr[0], phase[1] + ctx.incr[1], phase[2] + ctx.incr[2],
                 phase[3] + ctx.incr[3]};
    }

    for (u32 op = 0; op < 4; ++op) channel.slots[op].phase = phase[op];
    channel.op1_out = {previous, current};
    channel.mem_value = mem;
}

void add_to_mix(s32* mix, std::span<const s16> samples, const ym_channel& channel, bool stereo) {
    if (!stereo) {
        for (const s16 sample : samples) *mix++ += sample;
        return;
    }
    const s16 left = channel.left ? -1 : 0;
    const s16 right = channel.right ? -1 : 0;
    for (const s16 sample : samples) {
        *mix++ += sample & left;
        *mix++ += sample & right;
    }
}

// Returns whether the channel made a sound.
bool ym_render_channel(ym_render_ctx& ctx, s32* mix, s32 length, bool stereo) {
    // While the DAC has the sixth channel's place, only that one's envelopes go on.
    if (&ctx.channel == &ym.channels[5] && ym.dac_enable) {
        for (s32 i = 0; i < length; ++i) ctx.advance_clocks();
        return false;
    }

    constexpr std::array loops = {ym_render_loop<0>, ym_render_loop<1>, ym_render_loop<2>, ym_render_loop<3>,
                                  ym_render_loop<4>, ym_render_loop<5>, ym_render_loop<6>, ym_render_loop<7>};
    std::array<s16, sound_longest_frame> buffer; // four operators together stay within 16 bits
    const std::span<s16> samples = std::span{buffer}.first(length);
    loops[ctx.channel.algo](ctx, samples);
    add_to_mix(mix, samples, ctx.channel, stereo);
    return std::any_of(samples.begin(), samples.end(), [](s16 sample) { return sample != 0; });
}

} // namespace

u32 ym_update(s32* mix, s32 length, bool stereo) {
    const auto is_off = [](const ym_slot& slot) { return slot.eg_state == Envelope::off; };
    ym_clocks clocks = ym.opn.clocks; // they stand still while nothing sounds
    u32 heard = 0;
    for (u32 number = 0; number < ym.channels.size(); ++number) {
        ym_channel& channel = ym.channels[number];
        if (channel.stale) ym_refresh_channel(channel);
        if (!channel.sounding) continue;

        ym_render_ctx ctx = begin_channel(channel);
        heard |= u32{ym_render_channel(ctx, mix, length, stereo)} << number;
        channel.sounding = !std::all_of(channel.slots.begin(), channel.slots.end(), is_off);
        clocks = ctx.clocks;
    }
    ym.opn.clocks = clocks;
    return heard;
}
