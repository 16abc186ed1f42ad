#include "mcd/pcm.h"

#include "mcd/state.h"

#include <cmath>

namespace {

constexpr u8 loop_marker = 0xFF;
constexpr u32 fraction_bits = 11;
constexpr u32 address_mask = (1U << (16 + fraction_bits)) - 1;
constexpr u32 window_size = 0x1000;

// The chip fills 32 KB of the sub CPU's bus: first the registers, then from these offsets on the channels'
// positions and the window.
constexpr u32 positions_start = 0x20;
constexpr u32 window_start = 0x2000;

// The control register. Its low bits choose the channel that the other registers reach, or, without the
// channel bit, the window's bank.
enum : u8 { control_selects_channel = 0x40, control_sounding = 0x80 };

u32 pcm_step; // the chip's samples to one of ours, times 2^14

u32 offset_of(u32 address) { return address % 0x8000; }
bool is_window(u32 address) { return offset_of(address) >= window_start; }
u8& window_byte(u32 address) { return mcd.pcm_ram[pcm_window() + address / 2 % window_size]; }

// A channel that is off waits at the start of its sample. A 0 bit turns one on.
void write_enable(u8 value) {
    for (u32 i = 0; i < mcd.pcm.channels.size(); ++i) {
        pcm_channel& channel = mcd.pcm.channels[i];
        if (!bit(mcd.pcm.enable, i)) channel.address = channel.ST << (8 + fraction_bits);
    }
    mcd.pcm.enable = ~value;
}

void write_control(u8 value) {
    mcd.pcm.control = value;
    if (value & control_selects_channel) {
        mcd.pcm.current_channel = bits(value, 2, 0);
    } else {
        mcd.pcm.wave_bank = bits(value, 3, 0);
    }
}

void pcm_write(u32 reg, u8 value) {
    pcm_channel& channel = mcd.pcm.channels[mcd.pcm.current_channel];
    switch (reg) {
    case 0: channel.ENV = value; return;
    case 1: channel.PAN = value; return;
    case 2: return set_low_byte(channel.FD, value);
    case 3: return set_high_byte(channel.FD, value);
    case 4: return set_low_byte(channel.LS, value);
    case 5: return set_high_byte(channel.LS, value);
    case 6: channel.ST = value; return;
    case 7: return write_control(value);
    case 8: return write_enable(value);
    default: return;
    }
}

u8 sample_at(u32 address) { return mcd.pcm_ram[address >> fraction_bits]; }

// A long step must not jump over a marker.
u32 advance(u32 address, u32 step, u32 loop) {
    const u32 next = (address + step) & address_mask;
    for (u32 skipped = (address >> fraction_bits) + 1; skipped < next >> fraction_bits; ++skipped) {
        if (mcd.pcm_ram[skipped] == loop_marker) return loop;
    }
    return next;
}

void mix_channel(pcm_channel& channel, s32* buffer, s32 count, bool stereo) {
    const s32 left = (channel.PAN % 16) * channel.ENV >> 6;
    const s32 right = (channel.PAN / 16) * channel.ENV >> 6;
    const u32 step = channel.FD * pcm_step >> 14;
    const u32 loop = channel.LS << fraction_bits;

    u32 address = channel.address;
    for (; count > 0; --count, address = advance(address, step, loop)) {
        if (sample_at(address) == loop_marker) address = loop;
        const u8 byte = sample_at(address);
        if (byte == loop_marker) break;
        const s32 sample = bit(byte, 7) ? -(byte & 0x7F) : byte;
        *buffer++ += sample * (stereo ? left : std::max(left, right));
        if (stereo) *buffer++ += sample * right;
    }
    channel.address = sample_at(address) == loop_marker ? loop : address;
}

} // namespace

u32 pcm_window() { return mcd.pcm.wave_bank * window_size; }

u8 pcm_bus_read(u32 address) {
    if (is_window(address)) return window_byte(address);
    if (offset_of(address) < positions_start) return 0;
    const u32 position = mcd.pcm.channels[bits(address, 4, 2)].address >> fraction_bits;
    return bit(address, 1) ? high_byte(position) : low_byte(position);
}

void pcm_bus_write(u32 address, u8 value) {
    if (!is_window(address)) return pcm_write(offset_of(address) / 2, value);
    window_byte(address) = value;
}

void pcm_set_rate(s32 rate) { pcm_step = static_cast<u32>(std::lround(32563.2 / rate * (1 << 14))); }

void pcm_mix(s32* buffer, s32 count, bool stereo) {
    if (!(mcd.pcm.control & control_sounding)) return;
    for (u32 i = 0; i < mcd.pcm.channels.size(); ++i) {
        if (bit(mcd.pcm.enable, i)) mix_channel(mcd.pcm.channels[i], buffer, count, stereo);
    }
}

void pcm_after_load() {
    mcd.pcm.current_channel %= mcd.pcm.channels.size();
    mcd.pcm.wave_bank %= mcd.pcm_ram.size() / window_size;
    for (pcm_channel& channel : mcd.pcm.channels) channel.address &= address_mask;
}
