// Word RAM, through which the two 68000s pass pictures and sectors: how it changes hands, and the two
// rearranged views of it in 1M mode.
#pragma once

#include "mcd/state.h"

inline WordView<0x40000> word_ram2M() { return mcd.word_ram.word_ram2M(); }
inline WordView<0x20000> main_bank() { return mcd.word_ram.word_ram1M(memory_mode() & RET); }
inline WordView<0x20000> sub_bank() { return mcd.word_ram.word_ram1M(~memory_mode() & RET); }

// In 1M mode the even words of the 2M view are one bank, and the odd words the other.
void mcd_wram_2M_to_1M(word_ram_area& area);
void mcd_wram_1M_to_2M(word_ram_area& area);

// Renews the frame's allowance of changes between the two modes.
void mcd_wram_begin_frame();

// Points the fetch maps at word RAM as the memory mode `mode` lays it out.
void mcd_wram_fetch_update(u8 mode);

// The memory mode register, from each side.
void mcd_wram_main_write(u8 value);
void mcd_wram_sub_write(u8 value);

// At the end of a line.
void mcd_wram_finish_hand_over();

// The main CPU can read a bitmap in its bank in the order of the VDP's tiles. Gives the address in the bank.
u32 mcd_cell_address(u32 address);

// How a pixel is written over another: by the sub CPU through its view of one pixel to a byte, and by the
// graphics chip.
enum class Priority { off, underwrite, overwrite };

inline Priority priority_of(u32 mode) { return static_cast<Priority>(std::min(bits(mode, 4, 3), 2U)); }

// Pixels are numbered two to a byte, the first in the high half.
template <u32 Bytes>
u32 read_dot(WordView<Bytes> memory, u32 pixel) {
    return (memory.word(pixel / 2) >> (~pixel % 4 * 4)) & 0xF;
}

template <u32 Bytes>
void write_dot(WordView<Bytes> memory, u32 pixel, u32 colour, Priority priority) {
    if (priority == Priority::overwrite && colour == 0) return;
    if (priority == Priority::underwrite && read_dot(memory, pixel) != 0) return;
    const u32 shift = ~pixel % 4 * 4;
    replace_bits(memory.word(pixel / 2), 0xFU << shift, colour << shift);
}
