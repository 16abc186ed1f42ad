#include "mcd/word_ram.h"

#include "mcd/sub_cpu.h"

namespace {

constexpr u32 bank_words = 0x10000;
constexpr u32 piece_words = 32;

using word_pairs = std::array<u32, piece_words>;

// A change between 2M and 1M mode rearranges all of word RAM, which costs the host as much as some ten lines
// of the whole machine, and a sub CPU can change the mode thousands of times a frame. A program changes it
// a few times a frame at most, so the first 16 changes of a frame are made at once, as ever. Each after
// them is made too, and then holds the sub CPU for 16 lines: a frame has room for some 20 more. The
// allowance is no part of a state.
constexpr u32 free_changes = 16;
constexpr s32 lines_held_by_a_change = 16;
constexpr s32 change_hold = lines_held_by_a_change * s68k_cycles_per_line;

u32 changes_left = free_changes;

// The sub CPU, which made the change, is running: its slice ends, and the time goes to its later ones.
void count_change() {
    if (changes_left == 0) {
        m68k_sub_cpu.cycles_left = std::max(m68k_sub_cpu.cycles_left - change_hold, -longest_stall);
    } else {
        --changes_left;
    }
}

} // namespace

void mcd_wram_begin_frame() { changes_left = free_changes; }

// Each goes in the direction in which nothing is overwritten before it has been read, and through a small
// buffer, which tells the compiler that many words can move at once.
void mcd_wram_2M_to_1M(word_ram_area& area) {
    for (u32 end = bank_words; end != 0; end -= piece_words) {
        const u32 first = end - piece_words;
        const auto pairs = load_unaligned<word_pairs>(area.word_ram2M().words + 2 * first);
        for (u32 bank = 0; bank < 2; ++bank) {
            u16* to = area.word_ram1M(bank).words + first;
            for (const u32 pair : pairs) *to++ = low_word(pair >> (16 * bank));
        }
    }
}

void mcd_wram_1M_to_2M(word_ram_area& area) {
    for (u32 first = 0; first < bank_words; first += piece_words) {
        const u16* even = area.word_ram1M(0).words + first;
        const u16* odd = area.word_ram1M(1).words + first;
        word_pairs pairs;
        for (u32& pair : pairs) pair = make_long(*odd++, *even++);
        store_unaligned(area.word_ram2M().words + 2 * first, pairs);
    }
}

void mcd_wram_fetch_update(u8 mode) {
    if (!(mode & mode_1M)) return m68k_map_banks(m68k_main_cpu, 0x20, 4, word_ram2M().words);
    m68k_map_banks(m68k_main_cpu, 0x20, 2, mcd.word_ram.word_ram1M(mode & RET).words);
    m68k_map_banks(m68k_sub_cpu, 0x0C, 2, mcd.word_ram.word_ram1M(~mode & RET).words);
}

void mcd_wram_main_write(u8 value) {
    u8& mode = memory_mode();
    mode = (mode & (RET | DMNA | mode_1M | mode_priority)) | (value & mode_prg_bank);
    if (in_1M_mode()) {
        if (!(value & DMNA)) mode |= DMNA;
    } else if (value & ~mode & DMNA) {
        mcd.m.mcd_flags |= mcd_hand_over_pending;
    }
}

void mcd_wram_sub_write(u8 value) {
    const u8 old = memory_mode();
    u8 mode = (old & (mode_prg_bank | DMNA)) | (value & (RET | mode_1M | mode_priority));
    const u8 changed = old ^ mode;

    if (mode & mode_1M) {
        if (changed & (mode_1M | RET)) clear_bits(mode, DMNA);
    } else {
        // The sub CPU can give word RAM back, but not take it. Coming from 1M, the banks decide who has it.
        if (!(old & mode_1M)) mode |= old & RET;
        if ((old & mode_1M) && !(mode & RET)) mode |= old & RET ? DMNA : RET;
        if (mode & RET) clear_bits(mode, DMNA);
    }

    if (changed & mode & mode_1M) mcd_wram_2M_to_1M(mcd.word_ram);
    if (changed & old & mode_1M) mcd_wram_1M_to_2M(mcd.word_ram);
    if (changed & mode_1M) count_change();
    mcd_wram_fetch_update(mode);
    memory_mode() = mode;
}

void mcd_wram_finish_hand_over() {
    if (!(mcd.m.mcd_flags & mcd_hand_over_pending)) return;
    clear_bits(mcd.m.mcd_flags, mcd_hand_over_pending);
    if (in_1M_mode()) return;
    replace_bits(memory_mode(), RET | DMNA, DMNA);
    s68k_poll_release(mcd_reg_memory_mode);
}

// The bank is a bitmap 64 cells wide, cut into strips of 256, 128, 64, 32 and 32 lines. The view runs down
// each column of a strip in turn, four bytes to a line.
u32 mcd_cell_address(u32 address) {
    const u32 unit = bits(address, 16, 2);
    const u32 height_bits = std::array{8, 8, 8, 8, 7, 7, 6, 5}[unit >> 12];
    const u32 strip_size = 64 << height_bits;
    const u32 line = unit % (1 << height_bits);
    const u32 column = unit % strip_size >> height_bits;
    return (unit / strip_size * strip_size + line * 64 + column) * 4 + address % 4;
}
