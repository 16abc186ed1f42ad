// The Zilog Z80, the console's sound processor. Below 0x4000 it works directly on its 8 KB of RAM; the rest
// of its bus and its ports are callbacks. Interrupts are taken between slices, not between instructions.
#pragma once

#include "common/memory.h"

using z80_ram = Memory<u8, 0x2000>;

constexpr u32 z80_page_size = 0x1000;
constexpr u8 z80_iff_on = 4; // the place of P/V in F, which LD A,I copies it to
constexpr s32 z80_line_nmi = 127;

enum : s32 { z80_irq_clear, z80_irq_held, z80_irq_pulse };

// What a reset clears and a state file holds.
struct z80_registers {
    u16 bc, de, hl, af, ix, iy, sp;
    std::array<u8, 6> padding;
    u16 bc2, de2, hl2, af2;
    u8 r_reg;  // the low seven bits of R at the start of the slice
    u8 r7_bit; // bit 7 of R, which the refresh counter never changes
    u8 iff1, iff2;
    u8 i_reg;
    u8 im;
    u8 halted;
    u8 padding2;
    s32 irq_line;
    s32 irq_state;
    s32 cycles_left;
    s32 cycles_owed; // for entering interrupts; taken from the next slice
};
static_assert(sizeof(z80_registers) == 52 && offsetof(z80_registers, bc2) == 20 &&
              offsetof(z80_registers, irq_line) == 36);

struct z80_context : z80_registers {
    u16 pc;
    s32 budget;        // of the running slice
    bool irq_after_ei; // an EI found the line raised, so the slice ends by taking the interrupt

    z80_ram* ram;
    std::array<const u8*, 16> fetch_pages; // where instructions come from; each entry is a whole page

    u8 (*read_cb)(u16 address);
    void (*write_cb)(u16 address, u8 value);
    u8 (*in_cb)(u16 port);
    void (*out_cb)(u16 port, u8 value);
    s32 (*irq_ack_cb)(s32 line, s32 zero, s32 state); // gives the byte that the device puts on the bus
};

enum z80_reg {
    z80_reg_pc = 1,
    z80_reg_sp,
    z80_reg_af,
    z80_reg_bc,
    z80_reg_de,
    z80_reg_hl,
    z80_reg_ix,
    z80_reg_iy,
    z80_reg_af2,
    z80_reg_bc2,
    z80_reg_de2,
    z80_reg_hl2,
    z80_reg_r,
    z80_reg_i,
    z80_reg_im,
    z80_reg_iff1,
    z80_reg_iff2,
    z80_reg_halted,
    z80_reg_irq_state,
};

// Every page is blank afterwards, and reads as RST 38h.
void z80_init(z80_context& cpu, z80_ram& ram);
void z80_map_pages(z80_context& cpu, u32 start, u32 end, const u8* memory);
void z80_reset(z80_context& cpu);

inline void z80_set_read_cb(z80_context& cpu, decltype(cpu.read_cb) read) { cpu.read_cb = read; }
inline void z80_set_write_cb(z80_context& cpu, decltype(cpu.write_cb) write) { cpu.write_cb = write; }
inline void z80_set_in_cb(z80_context& cpu, decltype(cpu.in_cb) in) { cpu.in_cb = in; }
inline void z80_set_out_cb(z80_context& cpu, decltype(cpu.out_cb) out) { cpu.out_cb = out; }
inline void z80_set_irq_ack_cb(z80_context& cpu, decltype(cpu.irq_ack_cb) ack) { cpu.irq_ack_cb = ack; }

// Returns the cycles spent: those owed, and the last instruction's overshoot, included.
s32 z80_run(z80_context& cpu, s32 cycles);

void z80_set_irq_line(z80_context& cpu, s32 line, s32 state);

// Any other number reads as 0 and is not written.
u32 z80_get_reg(const z80_context& cpu, int number);
void z80_set_reg(z80_context& cpu, int number, u32 value);

// Takes registers that come from a file, bringing each into the range that the chip could have produced.
void z80_load_registers(z80_context& cpu, const z80_registers& registers);
