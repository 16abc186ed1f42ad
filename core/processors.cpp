#include "core/processors.h"

#include "core/z80_bus.h"

#include <utility>

namespace {

// Through its bank window the Z80 can reach its own bus-request and reset registers. Both then end its
// slice, and the reset waits for the end of the instruction.
bool z80_is_executing;
bool z80_reset_wanted;

void drive_z80(const auto& action) {
    z80_is_executing = true;
    action();
    z80_is_executing = false;
    if (std::exchange(z80_reset_wanted, false)) z80if_reset();
}

int cpu_irq_ack(int level) {
    if (level == vdp_level_horizontal) Nalo.video.pending_ints = 0;
    if (level == vdp_level_vertical) clear_bits(Nalo.video.pending_ints, vdp_pending_vertical);
    m68k_main_cpu.irql = 0;
    return 0;
}

// Nothing is wired to the Z80's ports.
u8 z80if_port_read(u16 /*port*/) { return 0xFF; }
void z80if_port_write(u16 /*port*/, u8 /*value*/) {}

// The frame driver runs the Z80 after the 68000, so when its bus is taken it is still owed this stretch.
void catch_z80_up() {
    const bool on_schedule = (Nalo.m.z80Run & z80_caught_up) && core_counts_lines();
    const s32 owed =
        on_schedule ? (cycles_per_line - core_cycles_left()) & 511 : core_cycles_now() - z80if_run_stamp;
    if (owed > 0 && option(emu_opt_z80)) z80if_run(to_z80_cycles(owed));
}

} // namespace

void cpu_init() { m68k_power_on(m68k_main_cpu, cpu_irq_ack); }

int cpu_reset() {
    if (!Nalo.rom) return 1;
    m68k_current_cpu = &m68k_main_cpu;
    return m68k_reset();
}

std::array<u32, 17> cpu_snapshot() {
    std::array<u32, 17> snapshot{};
    std::copy(m68k_main_cpu.regs.begin(), m68k_main_cpu.regs.end(), snapshot.begin());
    snapshot.back() = m68k_main_cpu.pc;
    return snapshot;
}

void z80if_init() {
    z80_init(z80_cpu, Nalo.zram);
    z80_map_pages(z80_cpu, 0x0000, 0x1FFF, Nalo.zram.data());
    z80_map_pages(z80_cpu, 0x2000, 0x3FFF, Nalo.zram.data());
    z80_set_read_cb(z80_cpu, bus_z80_read8);
    z80_set_write_cb(z80_cpu, bus_z80_write8);
    z80_set_in_cb(z80_cpu, z80if_port_read);
    z80_set_out_cb(z80_cpu, z80if_port_write);
}

void z80if_reset() {
    if (z80_is_executing) {
        z80_reset_wanted = true;
        z80_cpu.cycles_left = 0;
        return;
    }
    z80_reset(z80_cpu);
    z80_set_reg(z80_cpu, z80_reg_ix, 0xFFFF);
    z80_set_reg(z80_cpu, z80_reg_iy, 0xFFFF);
    z80_set_reg(z80_cpu, z80_reg_sp, 0x2000);
    Nalo.m.z80_read_count = 0;
}

s32 z80if_run(s32 cycles) {
    drive_z80([&] { cycles = z80_run(z80_cpu, cycles); });
    return cycles;
}

void z80if_interrupt() {
    drive_z80([] { z80_set_irq_line(z80_cpu, 0, z80_irq_pulse); });
}

u8 get_zrun() {
    constexpr s32 grant_cycles = 20;
    const auto waited = static_cast<s32>(core_cycles_since_reset() - z80if_busreq_stamp);
    const bool finishing = core_counts_lines() && waited > 0 && waited < grant_cycles;
    return 0x80 | ((Nalo.m.z80Run & z80_runs) || finishing);
}

void set_zrun(u32 value) {
    const bool request = bit(value, 0);
    const bool running = Nalo.m.z80Run & z80_runs;
    if (request && running) {
        z80if_busreq_stamp = core_cycles_since_reset(); // a bus held over a frame's end stays granted
        if (z80_is_executing) {
            z80_cpu.cycles_left = 0;
        } else {
            catch_z80_up();
        }
        Nalo.m.z80Run = 0;
    } else if (!request && !running) {
        z80if_run_stamp = core_cycles_now();
        Nalo.m.z80Run = z80_runs;
    }
}
