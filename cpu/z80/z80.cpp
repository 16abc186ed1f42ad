// The context, the slice around the instructions, and the ways into an interrupt.
#include "cpu/z80/access.h"
#include "cpu/z80/flags.h"

#include <algorithm>

namespace {

constexpr auto z80_blank_page = [] {
    std::array<u8, z80_page_size> page{};
    page.fill(0xFF);
    return page;
}();

// Nothing drives the data bus, so mode 0 runs RST 38h.
s32 z80_default_irq_ack(s32 /*line*/, s32 /*zero*/, s32 /*state*/) { return 0xFF; }

void enter_nmi(z80_context& cpu) {
    // This may come outside a slice, so the time is noted for the next one. halted has to be
    // cleared too, or that slice would run nothing.
    cpu.cycles_owed += 11;
    cpu.iff1 = cpu.halted = 0; // iff2 remembers, for RETN
    z80::call(cpu, 0x66);
}

// Being a template over cpu and visit, one switch serves both reading and writing. For an unknown
// number visit is not called.
void visit_register(auto& cpu, int number, const auto& visit) {
    switch (number) {
    case z80_reg_pc: return visit(cpu.pc);
    case z80_reg_sp: return visit(cpu.sp);
    case z80_reg_af: return visit(cpu.af);
    case z80_reg_bc: return visit(cpu.bc);
    case z80_reg_de: return visit(cpu.de);
    case z80_reg_hl: return visit(cpu.hl);
    case z80_reg_ix: return visit(cpu.ix);
    case z80_reg_iy: return visit(cpu.iy);
    case z80_reg_af2: return visit(cpu.af2);
    case z80_reg_bc2: return visit(cpu.bc2);
    case z80_reg_de2: return visit(cpu.de2);
    case z80_reg_hl2: return visit(cpu.hl2);
    case z80_reg_r: return visit(cpu.r_reg);
    case z80_reg_i: return visit(cpu.i_reg);
    case z80_reg_im: return visit(cpu.im);
    case z80_reg_iff1: return visit(cpu.iff1);
    case z80_reg_iff2: return visit(cpu.iff2);
    case z80_reg_halted: return visit(cpu.halted);
    case z80_reg_irq_state: return visit(cpu.irq_state);
    default: return;
    }
}

} // namespace

void z80_init(z80_context& cpu, z80_ram& ram) {
    z80_build_flag_tables();
    // This wipes the callbacks too, so the caller sets its own after z80_init. The lines below
    // rely on it coming first.
    cpu = {};
    cpu.ram = &ram;
    cpu.fetch_pages.fill(z80_blank_page.data());
    z80_set_irq_ack_cb(cpu, z80_default_irq_ack);
    cpu.ix = cpu.iy = 0xFFFF;
    cpu.af = z80::flag_z;
}

void z80_map_pages(z80_context& cpu, u32 start, u32 end, const u8* memory) {
    // end is inclusive: 0x0000 to 0x1FFF fills entries 0 and 1. The memory is not copied and has
    // to outlive its mapping.
    for (u32 page = start / z80_page_size; page <= end / z80_page_size; ++page, memory += z80_page_size) {
        cpu.fetch_pages[page] = memory;
    }
}

void z80_reset(z80_context& cpu) {
    z80_load_registers(cpu, {});
    // pc is not among the registers loaded above. Pages and callbacks stay as they were.
    cpu.pc = 0;
}

s32 z80_run(z80_context& cpu, s32 cycles) {
    cpu.budget = cycles;
    // Of 100 cycles with 17 owed, 83 are left to run; if the last instruction ends at -3, 103 are
    // reported. When more is owed than the slice holds, no instruction runs.
    cpu.cycles_left = cycles - std::exchange(cpu.cycles_owed, 0);
    cpu.irq_after_ei = false;
    if (cpu.halted) cpu.cycles_left = 0;

    z80::execute(cpu);
    // Tested again because the instruction after EI may have been DI, or a HALT that took the
    // request.
    if (cpu.irq_after_ei && cpu.irq_state != z80_irq_clear && cpu.iff1) z80_accept_irq(cpu);

    // R is not counted by the instruction: a step for every four cycles is random enough for its users.
    const s32 executed = cycles - cpu.cycles_left;
    cpu.r_reg = (cpu.r_reg + (executed >> 2)) & 0x7F;
    return executed;
}

void z80_accept_irq(z80_context& cpu) {
    const s32 state = cpu.irq_state;
    // A pulse is used up by being accepted, while a held line stays raised and can be taken again
    // once interrupts are on.
    if (state == z80_irq_pulse) cpu.irq_state = z80_irq_clear;
    cpu.halted = cpu.iff1 = cpu.iff2 = 0;
    const u8 data = low_byte(cpu.irq_ack_cb(cpu.irq_line, 0, state));

    z80::push(cpu, cpu.pc);
    if (cpu.im == 2) {
        cpu.pc = z80::read_word(cpu, make_word(cpu.i_reg, data));
        cpu.cycles_owed += 17;
    } else {
        cpu.pc = cpu.im == 1 ? 0x38 : data & 0x38; // mode 0 takes the byte for an RST
        cpu.cycles_owed += 13;
    }
}

void z80_set_irq_line(z80_context& cpu, s32 line, s32 state) {
    if (line == z80_line_nmi) return enter_nmi(cpu);
    cpu.irq_state = state;
    if (state == z80_irq_clear) return;
    cpu.irq_line = line;
    // With iff1 off the request stays in irq_state, where EI, RETN and HALT look for it.
    if (cpu.iff1) z80_accept_irq(cpu);
}

u32 z80_get_reg(const z80_context& cpu, int number) {
    u32 value = 0;
    visit_register(cpu, number, [&](auto field) { value = field; });
    return value;
}

void z80_set_reg(z80_context& cpu, int number, u32 value) {
    visit_register(cpu, number, [&]<typename T>(T& field) { field = static_cast<T>(value); });
}

void z80_load_registers(z80_context& cpu, const z80_registers& registers) {
    constexpr s32 most_owed = 64; // a few interrupt entries in a row
    static_cast<z80_registers&>(cpu) = registers;
    cpu.padding = {};
    cpu.padding2 = 0;
    cpu.r_reg &= 0x7F;
    cpu.r7_bit &= 0x80;
    // load_special ORs iff2 into F, so a value other than 0 and 4 would disturb other flags.
    cpu.iff1 = cpu.iff1 ? z80_iff_on : 0;
    cpu.iff2 = cpu.iff2 ? z80_iff_on : 0;
    cpu.halted = cpu.halted != 0;
    if (cpu.im > 2) cpu.im = 0;
    cpu.irq_state = std::clamp<s32>(cpu.irq_state, z80_irq_clear, z80_irq_pulse);
    cpu.cycles_owed = std::clamp(cpu.cycles_owed, 0, most_owed);
}
