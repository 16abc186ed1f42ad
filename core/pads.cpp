#include "core/pads.h"

#include "core/machine.h"

namespace {

enum : u32 { version_register = 0, data_registers = 1, control_registers = 4 };

constexpr u8 th_line = 0x40;
constexpr u8 always_output = 0x80;

// The counts of TH's pulses at which a six-button pad shows something else.
constexpr u32 pulse_lines_low = 2;     // with TH low, the four low lines all read 0
constexpr u32 pulse_extra_buttons = 3; // with TH high they show Z, Y, X and Mode; with TH low they read 1

u32 register_at(u32 address) { return bits(address, 4, 1); }
bool is_pad_data(u32 index) { return index == data_registers || index == data_registers + 1; }

// A pressed button pulls its line low.
u32 data_lines(u32 port, bool th) {
    const u32 released = ~pad_buttons[port];
    const u32 phase = option(emu_opt_six_button) ? Nalo.m.pad_th_phase[port] : 0;
    if (th) {
        return (released & (pad_b | pad_c)) |
               (phase == pulse_extra_buttons ? bits(released, 11, 8) : bits(released, 3, 0));
    }
    const u32 a_and_start = (released & (pad_a | pad_start)) >> 2;
    if (phase == pulse_lines_low) return a_and_start;
    if (phase == pulse_extra_buttons) return a_and_start | 0xF;
    return a_and_start | (released & (pad_up | pad_down));
}

} // namespace

u8 pad_port_read(u32 port) {
    const u8 data = Nalo.ioports[data_registers + port];
    const u8 outputs = Nalo.ioports[control_registers + port] | always_output;
    return (data & outputs) | data_lines(port, data & th_line);
}

u8 pad_register_read(u32 address) {
    const u32 index = register_at(address);
    if (index == version_register) return Nalo.m.hw_version;
    return is_pad_data(index) ? pad_port_read(index - data_registers) : Nalo.ioports[index];
}

void pad_port_write(u32 address, u8 value) {
    const u32 index = register_at(address);
    if (is_pad_data(index) && option(emu_opt_six_button)) {
        const u32 port = index - data_registers;
        Nalo.m.pad_delay[port] = 0;
        if (value & ~Nalo.ioports[index] & th_line) ++Nalo.m.pad_th_phase[port];
    }
    Nalo.ioports[index] = value;
}

void pad_line_step() {
    constexpr u8 patience = 25; // lines
    for (u32 port = 0; port < pad_buttons.size(); ++port) {
        if (Nalo.m.pad_delay[port]++ > patience) Nalo.m.pad_th_phase[port] = 0;
    }
}
