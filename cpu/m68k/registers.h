// The registers that every instruction touches. While a slice runs they live here and not in the context,
// and the condition codes stay in whatever form the arithmetic left them until somebody reads the SR.
#pragma once

#include "common/bits.h"
#include "cpu/m68k/m68k.h"

#include <utility>

inline u32 m68k_opcode;
inline u32 m68k_pc;
inline u32 m68k_flag_n;    // bit 7
inline u32 m68k_flag_notz; // Z is set when this is 0
inline u32 m68k_flag_v;    // bit 7
inline u32 m68k_flag_c;    // bit 8
inline u32 m68k_flag_x;    // bit 8
inline u32 m68k_flag_t;    // in its place in the SR
inline u32 m68k_flag_s;    // in its place in the SR
inline u32 m68k_irq_mask;
inline s32 m68k_held_cycles; // the rest of a slice that was made to stop early

namespace m68k {

inline m68k_context& cpu() { return *m68k_current_cpu; }
inline u32& stack_pointer() { return cpu().areg(7); }

// Called after an instruction's memory accesses, so that a device sees the time at which it began.
inline void charge(u32 cycles) { cpu().cycles_left -= static_cast<s32>(cycles); }

// Looking the bank up for every word means that no PC, odd or at a bank's end, can leave the memory.
inline u16 fetch_word(const m68k_context& context = cpu()) {
    const u32 pc = m68k_pc;
    m68k_pc = pc + 2;
    const auto* bank = reinterpret_cast<const u8*>(context.fetch_map[bits(pc, 23, 16)]);
    return load_unaligned<u16>(bank + (pc & (m68k_bank_size - 2)));
}

inline u32 fetch_long() {
    const u32 high = fetch_word();
    return make_long(high, fetch_word());
}

constexpr u32 v_set = 0x80;
constexpr u32 carry_set = 0x100;

inline bool flag_n() { return bit(m68k_flag_n, 7); }
inline bool flag_z() { return m68k_flag_notz == 0; }
inline bool flag_v() { return bit(m68k_flag_v, 7); }
inline bool flag_c() { return bit(m68k_flag_c, 8); }
inline bool flag_x() { return bit(m68k_flag_x, 8); }

inline void set_carry_and_extend(bool carry) { m68k_flag_c = m68k_flag_x = carry ? carry_set : 0; }

inline u32 pack_ccr() { return flag_x() << 4 | flag_n() << 3 | flag_z() << 2 | flag_v() << 1 | flag_c(); }
inline u32 pack_sr() { return m68k_flag_t | m68k_flag_s | m68k_irq_mask << 8 | pack_ccr(); }

inline void unpack_ccr(u32 ccr) {
    m68k_flag_c = ccr << 8;
    m68k_flag_v = ccr << 6;
    m68k_flag_notz = ~ccr & 4;
    m68k_flag_n = m68k_flag_x = ccr << 4;
}

inline void unpack_sr(u32 sr) {
    unpack_ccr(sr);
    m68k_irq_mask = bits(sr, 10, 8);
    m68k_flag_s = sr & m68k_sr_supervisor;
    m68k_flag_t = sr & m68k_sr_trace;
}

inline void swap_stacks() { std::swap(stack_pointer(), cpu().inactive_sp); }

} // namespace m68k
