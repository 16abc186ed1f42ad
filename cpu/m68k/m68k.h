// The Motorola 68000. One interpreter serves the console's processor and the Mega CD's, one context at a
// time. It knows a machine only through the context's callbacks and fetch map.
#pragma once

#include "common/types.h"

#include <array>

enum : u16 {
    m68k_state_running = 0x01,
    m68k_state_address_error = 0x02,
    m68k_state_trace_pending = 0x08,
    m68k_state_trace_taken = 0x10,
    m68k_state_stopped = 0x80,
};

constexpr u16 m68k_sr_trace = 0x8000;
constexpr u16 m68k_sr_supervisor = 0x2000;
constexpr u16 m68k_sr_defined = 0xA71F;

constexpr u32 m68k_address_mask = 0xFFFFFF;
constexpr u32 m68k_bank_size = 0x10000;
constexpr u32 m68k_bank_count = 256;

struct m68k_bus {
    u32 (*read8)(u32 address);
    u32 (*read16)(u32 address);
    u32 (*read32)(u32 address);
    void (*write8)(u32 address, u32 value);
    void (*write16)(u32 address, u32 value);
    void (*write32)(u32 address, u32 value);
};

struct m68k_context : m68k_bus {
    void (*reset_cb)();
    int (*irq_ack_cb)(int level);

    std::array<u32, 16> regs; // D0-D7, then A0-A7: the numbering of index words and MOVEM masks
    u32 inactive_sp;          // the stack pointer of the mode not in force
    u32 pc;                   // between slices; m68k_get_pc also knows the live one
    u8 irql;                  // the interrupt level that the devices ask for
    u16 sr;                   // between slices
    u16 state_bits;
    s32 cycles_left; // a callback may lower this, to stall the processor or to end its slice

    // Where instructions come from. Every entry must point at a whole bank of host-order words.
    std::array<const u16*, m68k_bank_count> fetch_map;

    u32& dreg(u32 number) { return regs[number]; }
    u32& areg(u32 number) { return regs[8 + number]; }
};

inline m68k_context m68k_main_cpu;
inline m68k_context m68k_sub_cpu;
inline m68k_context* m68k_current_cpu = &m68k_main_cpu;

// How far each processor is to run within the frame, and how far it has run, in its own cycles.
inline s32 m68k_cycles_aim;
inline s32 m68k_cycles_done;
inline s32 s68k_cycles_aim;
inline s32 s68k_cycles_done;

// Whether the latest run was in lock-step. Its slices are fractions of a line, so there the counters above,
// and not a context's cycles left, tell where a processor stands. A run of one processor alone clears it.
inline bool m68k_in_lock_step;

enum class RunMode {
    single,    // the current context, for the given cycles
    lock_step, // both contexts in small alternating steps, up to their aims
};

void m68k_init();

// Clears a context and brings it to its power-on state.
void m68k_power_on(m68k_context& cpu, int (*irq_ack)(int level));

// Loads the current context's stack pointer and PC from its vectors. Returns 1 if it is in mid-slice.
int m68k_reset();

// Returns the cycles executed, the last instruction's overshoot included; 0 in lock-step.
// The very first call only builds the opcode table. A callback must not call it.
s32 m68k_run(s32 cycles, RunMode mode);

// What the context's running slice has executed so far, by the time that the instruction in hand began;
// 0 between slices. In lock-step the counters above know only where the step began.
s32 m68k_cycles_executed(const m68k_context& cpu);

u32 m68k_get_pc(const m68k_context& cpu);

// The current context's requested level if the mask lets it through, else 0.
int m68k_irq_pending();
inline int m68k_irq_level() { return m68k_irq_pending(); }

inline void m68k_connect(m68k_bus& cpu, const m68k_bus& bus) { cpu = bus; }

// Points `count` banks from `first` at consecutive banks of `memory`, or all at the same one.
void m68k_map_banks(m68k_context& cpu, u32 first, u32 count, const u16* memory);
void m68k_mirror_bank(m68k_context& cpu, u32 first, u32 count, const u16* memory);
