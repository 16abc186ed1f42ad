// The YM2612's ports, registers and timers.
#include "sound/ym_state.h"

namespace {

// Within a group the two lowest address bits pick the channel and, for operators, the next two
// pick the slot: 0x1A5 is the high pitch byte of part II's second channel.
enum : u32 {
    reg_lfo = 0x22,
    reg_timer_a_high = 0x24,
    reg_timer_a_low = 0x25,
    reg_timer_b = 0x26,
    reg_mode = 0x27,
    reg_keys = 0x28,
    reg_dac_sample = 0x2A,
    reg_dac_enable = 0x2B,
    // One for each operator:
    reg_detune_multiple = 0x30,
    reg_total_level = 0x40,
    reg_scaling_attack = 0x50,
    reg_tremolo_decay = 0x60,
    reg_sustain_rate = 0x70,
    reg_sustain_release = 0x80,
    // One for each channel:
    reg_pitch_low = 0xA0,
    reg_pitch_high = 0xA4,
    reg_special_pitch_low = 0xA8,
    reg_special_pitch_high = 0xAC,
    reg_feedback_algorithm = 0xB0,
    reg_pan_lfo_depth = 0xB4,
    part_two = 0x100,
};

// Right shifts for the tremolo, whose depth is at most 126, so a shift of 8 leaves nothing.
constexpr std::array<u8, 4> ym_ams_table = {8, 3, 1, 0};

// Gives 1 to 31 as 34 to 94. A 0 stays 0, and key scaling adds at most 31, so it never leaves the
// resting rates below 32.
u8 five_bit_rate(u8 value) { return value % 32 == 0 ? 0 : 32 + 2 * (value % 32); }

void write_slot(ym_channel& channel, ym_slot& slot, u32 group, u8 value) {
    const u32 low = bits(value, 3, 0);
    const u32 high = bits(value, 7, 4);
    switch (group) {
    case reg_detune_multiple:
        slot.dt_row = high % 8;
        // In halves, so a register's 0 means half the pitch, 1 the pitch itself (2) and 15 fifteen
        // times it (30).
        slot.mul = low == 0 ? 1 : 2 * low;
        channel.stale = true;
        break;
    case reg_total_level: slot.tl = static_cast<s32>(bits(value, 6, 0)) * 8; break;
    case reg_scaling_attack:
        // Must come before the new shift is stored, since it compares with the old one.
        channel.stale |= slot.ksr_shift != 3 - bits(value, 7, 6);
        slot.ksr_shift = 3 - bits(value, 7, 6);
        slot.ar = five_bit_rate(value);
        break;
    case reg_tremolo_decay:
        slot.am_on = bit(value, 7);
        slot.d1r = five_bit_rate(value);
        break;
    case reg_sustain_rate: slot.d2r = five_bit_rate(value); break;
    case reg_sustain_release:
        // Steps of 3 dB, except that 15 jumps to 31 steps, or 992.
        slot.sl = 32 * static_cast<s32>(high == 15 ? 31 : high);
        // A four-bit rate with a 1 added below it: 0 gives 34 and 15 gives 94, so a release moves
        // even at 0.
        slot.rr = 34 + 4 * low;
        break;
    default: break; // the SSG envelopes are not emulated
    }
}

// A pitch's high byte waits in a latch, which all channels share, until the low byte is written.
void write_channel(ym_channel& channel, u32 address, u8 value) {
    ym_chip_wide& opn = ym.opn;
    switch (address & ~3U) {
    case reg_pitch_low:
    case reg_pitch_low + part_two:
        // Six latched bits and eight new ones make the block and F-number. Doubling adds the finer
        // bit that ym_pitch_of expects: 0x2269 becomes 0x44D2, still block 4, with 617 turned into
        // 1234.
        channel.pitch = ym_pitch_of(2 * make_word(opn.fn_h, value));
        channel.stale = true;
        break;
    case reg_pitch_high:
    case reg_pitch_high + part_two: opn.fn_h = bits(value, 5, 0); break;
    case reg_special_pitch_low:
        // The index stays within the three entries because channel_at has already turned away a 3.
        opn.sl3[address % 4] = ym_pitch_of(2 * make_word(opn.sl3_fn_h, value));
        ym.channels[2].stale = true;
        break;
    case reg_special_pitch_high: opn.sl3_fn_h = bits(value, 5, 0); break;
    case reg_feedback_algorithm:
    case reg_feedback_algorithm + part_two:
        channel.fb_shift = bits(value, 5, 3) == 0 ? 0 : bits(value, 5, 3) + 6;
        channel.algo = bits(value, 2, 0);
        break;
    case reg_pan_lfo_depth:
    case reg_pan_lfo_depth + part_two:
        channel.left = bit(value, 7);
        channel.right = bit(value, 6);
        channel.ams_shift = ym_ams_table[bits(value, 5, 4)];
        channel.pms = bits(value, 2, 0);
        break;
    default: break;
    }
}

// Each part has three channels; the fourth number names none.
ym_channel* channel_at(u32 number, bool in_part_two) {
    return number % 4 == 3 ? nullptr : &ym.channels[number % 4 + (in_part_two ? 3 : 0)];
}

void ym_write_reg(u32 address, u8 value) {
    ym_channel* channel = channel_at(address, address >= part_two);
    if (!channel) return;
    if (low_byte(address) >= reg_pitch_low) return write_channel(*channel, address, value);
    // Slots lie in register order, so the second one is OP3. Groups below 0x30 fall through
    // write_slot without effect.
    write_slot(*channel, channel->slots[bits(address, 3, 2)], address & 0xF0, value);
}

// The attack starts from wherever the level is.
void ym_key_on(ym_channel& channel, ym_slot& slot) {
    // Each key write restates all four operators, so one that is already held must not start
    // again.
    if (slot.key_on) return;
    slot.key_on = channel.sounding = true;
    slot.phase = 0;
    slot.eg_state = Envelope::attack;
}

void ym_key_off(ym_slot& slot) {
    slot.key_on = false;
    // Relies on the order of Envelope: sustain, decay and attack lie above release, and a slot
    // that is off stays off.
    if (slot.eg_state > Envelope::release) slot.eg_state = Envelope::release;
}

// Bits 4 to 7 are OP1 to OP4 by number, not in slot order. For example, 0xF5 keys on all four
// operators of the fifth channel.
void write_keys(u8 value) {
    ym_channel* channel = channel_at(value, bit(value, 2));
    if (!channel) return;
    u32 key = 4;
    for (const u32 op : {op1, op2, op3, op4}) {
        if (bit(value, key++)) {
            ym_key_on(*channel, channel->slots[op]);
        } else {
            ym_key_off(channel->slots[op]);
        }
    }
}

void set_timer(ym_timer& timer, u32 value) {
    // Writing the same value again leaves the running count alone.
    if (value != timer.value) timer = {value, 0};
}

// Bits 4 and 5 reset the timers' flags; bits 6 and 7 choose channel 3's mode.
void ym_set_mode(u8 value) {
    ym.opn.ym_mode = value;
    clear_bits(ym.opn.status, bits(value, 5, 4));
}

void write_data(u32 address, u8 value) {
    ym_chip_wide& opn = ym.opn;
    // Kept even when the decoding ignores it, because ym_restore replays these bytes.
    ym.regs[address] = value;
    switch (address) {
    case reg_lfo: opn.lfo_inc = bit(value, 3) ? lfo_freq[bits(value, 2, 0)] : 0; break;
    case reg_timer_a_high: set_timer(opn.timer_a, value << 2 | opn.timer_a.value % 4); break;
    case reg_timer_a_low: set_timer(opn.timer_a, (opn.timer_a.value & ~3U) | value % 4); break;
    case reg_timer_b: set_timer(opn.timer_b, value); break;
    case reg_mode: ym_set_mode(value); break;
    case reg_keys: write_keys(value); break;
    // Centres the unsigned byte: 0 becomes -8192, 128 silence and 255 becomes 8128.
    case reg_dac_sample: ym.dac_sample = (value - 128) * 64; break;
    case reg_dac_enable: ym.dac_enable = bit(value, 7); break;
    default: ym_write_reg(address, value);
    }
}

// Time is in 64ths of a line. `number` is the timer's bit in the status and in each of the mode's pairs.
void step_timer(ym_timer& timer, u32 period, u32 number) {
    // A stopped timer keeps its count.
    if (!bit(ym.opn.ym_mode, number)) return;
    timer.count += 64;
    if (timer.count < period) return;
    // The remainder carries over, so the average rate holds. With a period of 288 the fifth line
    // brings the count to 320 and leaves 32.
    timer.count %= period;
    if (bit(ym.opn.ym_mode, 2 + number)) ym.opn.status |= 1 << number;
}

void ym_reset_channels() {
    ym.opn.ym_mode = 0;
    ym.opn.timer_a = ym.opn.timer_b = {};
    for (ym_channel& channel : ym.channels) {
        channel.pitch.fc = 0;
        channel.sounding = false;
        for (ym_slot& slot : channel.slots) {
            slot.key_on = false;
            slot.eg_state = Envelope::off;
            // Zero would be the loudest level, so clearing the slot is not enough.
            slot.eg_volume = ym_silence;
        }
    }
}

void ym_reset_chip() {
    constexpr u8 both_speakers = 0xC0;
    ym = {};
    ym.regs[reg_mode] = 0x30; // as if both timer flags had just been cleared
    ym_reset_channels();
    for (const u32 part : {0U, u32{part_two}}) {
        // Goes through write_data because a register's 0 is not 0 once decoded: the multiple
        // becomes 1 and the release rate 34.
        for (u32 reg = reg_detune_multiple; reg < reg_pan_lfo_depth; ++reg) write_data(part + reg, 0);
        for (u32 channel = 0; channel < 3; ++channel)
            write_data(part + reg_pan_lfo_depth + channel, both_speakers);
    }
}

} // namespace

const bool* const ym_dac_enable_ptr = &ym.dac_enable;
const s32* const ym_dac_sample_ptr = &ym.dac_sample;

// Tables come first: a pitch is converted when it is written, with the table of that moment.
void ym_init(s32 clock, s32 rate) {
    ym_init_tables();
    ym_set_prescaler(clock, rate);
    ym_reset_chip();
}

// One address latch serves both parts, and data for the other part is dropped.
void ym_write(u32 port, u8 value) {
    // Ports 0 and 2 latch an address, 1 and 3 take data. The latch survives a data write, so a
    // register can be written repeatedly.
    const s32 part = bit(port, 1);
    if (!bit(port, 0)) {
        ym.opn.ym_address = value;
        ym.addr_a1 = part;
    } else if (part == ym.addr_a1) {
        write_data(part * part_two + ym.opn.ym_address, value);
    }
}

u8 ym_status() { return ym.opn.status; }

void ym_step_timers() {
    // A value of 0 gives the longest periods, 288 lines here and 1152 for timer B.
    step_timer(ym.opn.timer_a, (1024 - ym.opn.timer_a.value) * 18, 0);
    step_timer(ym.opn.timer_b, (256 - ym.opn.timer_b.value) * 18 * 16, 1);
}

YM2612state* ym_get_regs() { return &ym; }

void ym_restore() {
    // A block from a file may hold any number, but ym_write compares this with 0 or 1.
    ym.addr_a1 = ym.addr_a1 != 0;
    ym_reset_channels();
    for (u32 address = 0; address < ym.regs.size(); ++address) {
        const u32 group = low_byte(address) & ~3U;
        // In plain address order the low byte would come first and take a stale latch, so its high
        // byte is written ahead of it. Its later turn changes only the latch.
        if (group == reg_pitch_low || group == reg_special_pitch_low)
            write_data(address + 4, ym.regs[address + 4]);
        write_data(address, ym.regs[address]);
    }
    // The latched address is not in the block. 0xFF names no channel, so data sent before a new
    // address reaches no operator or channel.
    ym.opn.ym_address = 0xFF;
}
