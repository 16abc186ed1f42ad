#include "video/dma.h"

#include "common/block_copy.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr u32 vram_bytes = sizeof Nalo.vram;

// The words that one line has time for.
constexpr std::array<u8, 16> vdp_dma_slots = {
    // to VRAM, to CRAM or VSRAM, fill, copy
    96,  167, 166, 83,  // blanked, 32 columns
    102, 205, 204, 102, // blanked, 40 columns
    16,  16,  15,  8,   // drawing, 32 columns
    24,  18,  17,  9,   // drawing, 40 columns
};

// 68000 cycles for 256 words.
constexpr auto vdp_dma_cost = [] {
    std::array<s32, 16> costs{};
    for (u32 i = 0; i < costs.size(); ++i) costs[i] = cycles_per_line * 256 / vdp_dma_slots[i];
    return costs;
}();

u32 register_pair(u32 first) { return make_word(vdp_reg(first + 1), vdp_reg(first)); }

u32 vdp_dma_length() {
    const u32 length = register_pair(vdp_reg_dma_length);
    return length != 0 ? length : 0xFFFF;
}

// Fill and copy address VRAM's bytes in the host's order.
u8* vram_start() { return reinterpret_cast<u8*>(Nalo.vram.data()); }
u8& vram_byte(u16 offset) { return vram_start()[offset]; }

dma_source find_source(u32 address, u32 words) {
    if (address >= 0xE00000) return {&work_ram().word(address), work_ram().end()};
    if (vdp_dma_source_hook) return vdp_dma_source_hook(address, words);
    if (address < Nalo.romsize) return {Nalo.rom + address / 2, Nalo.rom + Nalo.romsize / 2};
    return {};
}

// The kinds of work by which the line tables are indexed.
enum : u32 {
    transfer_to_vram,
    transfer_to_cram_or_vsram,
    fill_work = vdp_dma_fill,
    copy_work = vdp_dma_copy
};

constexpr bool stops_the_68000(u32 kind) { return kind < fill_work; }

// What the words owed are, fixed as the operation that owes them begins: the VDP goes on with it whatever the
// registers say later, and a program may well ready its next transfer before a fill has ended. A transfer
// owed stays one until everything is paid, for the 68000 waits behind it for all that the VDP has to do.
u32 owed_kind;

// The words owed stop at the top of their count rather than wrap round to nothing, so that no program can
// start a transfer for free.
void owe_words(u32 words, u32 kind) {
    if (Nalo.m.dma_words == 0 || stops_the_68000(kind) || !stops_the_68000(owed_kind)) owed_kind = kind;
    Nalo.m.dma_words = std::min<u32>(Nalo.m.dma_words + words, std::numeric_limits<u16>::max());
}

// A transfer is done whole as it starts, so a program that starts them over and over could keep the host
// busy for as long as it liked. A frame has time for only so much, and what a program starts beyond that is
// cut short: its time is charged, but it stores nothing more until the next frame.
//
// At its fastest, with the display off in forty columns, the VDP fills 204 bytes a line and copies 102: at
// most 63,648 bytes in a frame of 312 lines. A frame may also hold all 65,536 bytes of one that the VDP would
// finish in the next, so fills and copies get twice VRAM's size a frame. From the 68000's side it takes at
// most 205 words a line (102 into VRAM): 63,960 in a frame, and 65,535 more of one begun at its end.
struct frame_time {
    u32 a_frame;
    u32 left = a_frame;

    // Of `wanted`, what the frame still has time for.
    u32 take(u32 wanted) {
        const u32 granted = std::min(wanted, left);
        left -= granted;
        return granted;
    }
};

constexpr u32 longest_transfer_words = 0x10000; // a length of 0 stands for 0xFFFF; rounded up
frame_time fill_and_copy_bytes{2 * vram_bytes};
frame_time transfer_words{2 * longest_transfer_words};

// Without lines to spread it over, a transfer is paid for at once, at one rate whatever its kind and mode.
constexpr s32 cost_at_once = vdp_dma_cost[1];

void DmaSlow(u32 words) {
    const bool to_vram = Nalo.video.access_type == vdp_vram_write;
    if (core_counts_lines()) owe_words(words, to_vram ? transfer_to_vram : transfer_to_cram_or_vsram);
    core_stall(core_counts_lines() ? core_dma_line_cost() : static_cast<s32>(words) * cost_at_once >> 8);

    const dma_source source =
        find_source(make_long(vdp_reg(vdp_reg_dma_kind), register_pair(vdp_reg_dma_source)) * 2, words);
    if (source.word_at) {
        return vdp_dma_store(transfer_words.take(words),
                             [&](u32 i, u32 /*address*/) { return source.word_at(source.address + 2 * i); });
    }
    if (!source.base) return;
    const u32 lead = source.first_word.has_value();
    words = transfer_words.take(std::min<u32>(words, lead + (source.end - source.base)));

    vdp_state& vdp = Nalo.video;
    if (to_vram && !lead && vdp_increment() == 2 && vdp.address % 2 == 0 &&
        vdp.address + 2 * words < vram_bytes) {
        block_copy16(&Nalo.vram[vdp.address / 2], source.base, words);
        vdp.address += 2 * words;
        draw_flags |= draw_vram_written;
        return;
    }
    vdp_dma_store(words, [&](u32 i, u32 address) {
        const u16 word = i < lead ? *source.first_word : source.base[i - lead];
        return to_vram ? vdp_vram_order(word, address) : word;
    });
}

void begin_within_vram(u32 length, u32 kind) {
    owe_words(length, kind);
    Nalo.video.status |= vdp_status_dma_busy;
    draw_flags |= draw_vram_written;
}

void DmaCopy(u32 bytes) {
    begin_within_vram(bytes, copy_work);
    const u32 first = register_pair(vdp_reg_dma_source);
    const u32 length = std::min(first + bytes, vram_bytes) - first;
    const u32 step = vdp_increment();
    u16 address = Nalo.video.address;
    const u32 end = first + fill_and_copy_bytes.take(length);
    for (u32 from = first; from < end; ++from, address += step) vram_byte(address) = vram_byte(from);
    Nalo.video.address += length * step;
}

// Sets every byte of one lane of VRAM: the bytes whose offsets leave `lane` when divided by `lanes`, a power
// of two. Narrow lanes are set eight bytes at a time.
void fill_lane(u32 lane, u32 lanes, u8 value) {
    constexpr u32 chunk_bytes = sizeof(u64);
    u8* const bytes = vram_start();
    if (lanes > chunk_bytes) {
        for (u32 offset = lane; offset < vram_bytes; offset += lanes) bytes[offset] = value;
        return;
    }
    std::array<u8, chunk_bytes> mask_bytes{};
    std::array<u8, chunk_bytes> value_bytes{};
    for (u32 offset = lane; offset < chunk_bytes; offset += lanes) {
        mask_bytes[offset] = 0xFF;
        value_bytes[offset] = value;
    }
    u64 mask = 0;
    u64 pattern = 0;
    std::memcpy(&mask, mask_bytes.data(), sizeof mask);
    std::memcpy(&pattern, value_bytes.data(), sizeof pattern);
    for (u32 offset = 0; offset < vram_bytes; offset += chunk_bytes) {
        u64 chunk = 0;
        std::memcpy(&chunk, bytes + offset, sizeof chunk);
        chunk = (chunk & ~mask) | pattern;
        std::memcpy(bytes + offset, &chunk, sizeof chunk);
    }
}

// A step reaches only the bytes of one lane, and comes back to where it began after `ring` of them. A fill
// that goes all the way round, or all but one byte of the way (as one of 0xFFFF bytes does with an odd step),
// is done as a whole lane, so that a program that fills over and over cannot make a frame last for seconds.
void fill_bytes(u16 address, u32 count, u32 step, u8 value) {
    const u32 lanes = 1U << std::countr_zero(step | vram_bytes);
    const u32 ring = vram_bytes / lanes;
    if (count + 1 >= ring) {
        const u16 missed = address - step; // the byte reached last, if at all
        const u8 kept = vram_byte(missed);
        fill_lane(address % lanes, lanes, value);
        if (count < ring) vram_byte(missed) = kept;
        return;
    }
    if (step == 1) {
        const u32 before_wrap = std::min(count, vram_bytes - address);
        std::memset(&vram_byte(address), value, before_wrap);
        std::memset(vram_start(), value, count - before_wrap);
        return;
    }
    const u32 before_repeat = vram_bytes >> std::countr_zero(step | vram_bytes);
    for (count = std::min(count, before_repeat); count != 0; --count, address += step)
        vram_byte(address) = value;
}

} // namespace

void vdp_dma_begin_frame() {
    for (frame_time* time : {&fill_and_copy_bytes, &transfer_words}) time->left = time->a_frame;
}

// A state holds the words owed, but not what they are. Only a fill or a copy shows the VDP busy, and it does
// so only while it owes words.
void vdp_dma_load_state() {
    vdp_dma_begin_frame();
    if (Nalo.m.dma_words == 0) clear_bits(Nalo.video.status, vdp_status_dma_busy);
    if (Nalo.video.status & vdp_status_dma_busy) {
        owed_kind = vdp_dma_kind() == vdp_dma_copy ? copy_work : fill_work;
    } else {
        owed_kind = Nalo.video.access_type == vdp_vram_write ? transfer_to_vram : transfer_to_cram_or_vsram;
    }
}

// A fill waits for its value, which comes through the data port.
void vdp_command_dma() {
    if (!vdp_dma_enabled() || vdp_dma_kind() == vdp_dma_fill) return;
    if (vdp_dma_kind() == vdp_dma_copy) return DmaCopy(vdp_dma_length());
    DmaSlow(vdp_dma_length());
}

void DmaFill(u16 data) {
    vdp_state& vdp = Nalo.video;
    const u32 length = vdp_dma_length();
    const u32 step = vdp_increment();
    begin_within_vram(length, fill_work);
    const u32 stored = fill_and_copy_bytes.take(length + 1); // the first byte, then the length
    if (stored != 0) vram_byte(vdp.address) = low_byte(data);
    if (stored > 1) fill_bytes(vdp.address + step, stored - 1, step, high_byte(data));
    vdp.address += (length + 1) * step;
    vdp.reg[vdp_reg_dma_length] = vdp.reg[vdp_reg_dma_length + 1] = 0;
}

s32 core_dma_line_cost() {
    const u32 index = owed_kind | vdp_forty_columns() << 2 | vdp_is_drawing() << 3;
    u16& words = Nalo.m.dma_words;
    if (words > vdp_dma_slots[index]) {
        words -= vdp_dma_slots[index];
        return stops_the_68000(owed_kind) ? cycles_per_line : 0;
    }
    const s32 cost = vdp_dma_cost[index] * words >> 8;
    words = 0;
    clear_bits(Nalo.video.status, vdp_status_dma_busy); // whatever it was, the VDP is done with it
    return stops_the_68000(owed_kind) ? cost : 0;
}
