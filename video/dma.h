// The VDP's DMA: a transfer from the 68000's memory, which stops that processor meanwhile, and a fill or a
// copy within VRAM, which do not. The data moves at once; only the time is spread over the lines.
#pragma once

#include "video/render.h"
#include "video/vdp.h"

#include <optional>

enum : u32 { vdp_dma_fill = 2, vdp_dma_copy = 3 }; // 0 and 1 are transfers

inline u32 vdp_dma_kind() { return bits(vdp_reg(vdp_reg_dma_kind), 7, 6); }

// Where a transfer reads, up to the end of that memory. An empty one moves nothing.
struct dma_source {
    const u16* base = nullptr;
    const u16* end = nullptr;
    std::optional<u16> first_word = {}; // comes before `base`, from a source that answers a word late

    // In place of `base`, for a source whose words do not lie in a row: the word at each 68000 address,
    // from `address` on.
    u16 (*word_at)(u32 address) = nullptr;
    u32 address = 0;
};

// An add-on's memory, by byte address. It is asked for all but work RAM, in place of the cartridge image.
inline dma_source (*vdp_dma_source_hook)(u32 address, u32 words);

void vdp_command_dma();
void DmaFill(u16 data);

// Gives the VDP a new frame's time for its transfers, fills and copies.
void vdp_dma_begin_frame();

// Renews that time, and works out what the words owed are, after a state is loaded.
void vdp_dma_load_state();

// Pays off one line of `dma_words`. Returns the cycles that the 68000 loses to it.
s32 core_dma_line_cost();

// Stores `count` words where the VDP's command points. `word_for(i, address)` gives each in turn.
void vdp_dma_store(u32 count, const auto& word_for) {
    vdp_state& vdp = Nalo.video;
    const u32 step = vdp_increment();
    if (vdp.access_type == vdp_vram_write) {
        u16 address = vdp.address;
        for (u32 i = 0; i < count; ++i, address += step) Nalo.vram[address / 2] = word_for(i, address);
        vdp.address = address;
        draw_flags |= draw_vram_written;
    } else if (vdp.access_type == vdp_cram_write || vdp.access_type == vdp_vsram_write) {
        // The two small memories do not wrap: the transfer ends with them.
        const bool colours = vdp.access_type == vdp_cram_write;
        auto& memory = colours ? Nalo.cram : Nalo.vsram;
        u32 offset = vdp.address % sizeof memory;
        for (u32 i = 0; i < count && offset < sizeof memory; ++i, offset += step)
            memory[offset / 2] = word_for(i, offset);
        vdp.address = (vdp.address & 0xFF00) | offset;
        if (colours) Nalo.m.palette_dirty = palette_cram_changed;
    }
}
