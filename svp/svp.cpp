// The chip's side towards the console: DRAM and its two rearranged views, the mailbox, and the DMA source.
#include "svp/svp.h"

#include "core/addon.h"
#include "svp/ssp1601.h"
#include "video/dma.h"

namespace {

constexpr s32 svp_line_cycles = 1000;

constexpr u32 mailbox = 0xA15000; // XST, twice
constexpr u32 mailbox_status = 0xA15004;

constexpr bool is_dram(u32 address) { return (address & 0xFE0000) == 0x300000; }
constexpr bool is_mailbox(u32 address) { return (address & ~2U) == mailbox; }

void svp_reset() {
    for (u32 i = svp_iram_words; i < svp.iram_rom.size(); ++i) svp.iram_rom[i] = svp_image_word(i);
    ssp_reset();
}

void svp_line_run(int lines) { ssp_run(lines * svp_line_cycles); }

// The views turn a bitmap into the order of the VDP's tiles, by exchanging two fields of the address.
u32 svp_read16(u32 address, int /*access_bits*/) {
    const u32 w = address / 2;
    if (is_dram(address)) return svp.dram[w];
    if (address >> 16 == 0x39) return svp.dram[(w & 0x7001) | bits(w, 5, 1) << 7 | bits(w, 11, 6) << 1];
    if (address >> 16 == 0x3A) return svp.dram[(w & 0x7801) | bits(w, 4, 1) << 7 | bits(w, 10, 5) << 1];
    if (is_mailbox(address)) return svp.ssp.regs[ssp_xst];
    if (address != mailbox_status) return 0;

    const u16 status = svp.ssp.regs[ssp_pm0];
    clear_bits(svp.ssp.regs[ssp_pm0], ssp_xst_from_dsp);
    return status;
}

void svp_write8(u32 /*address*/, u32 /*value*/, int /*access_bits*/) {}

void svp_write16(u32 address, u32 value, int /*access_bits*/) {
    ssp_context& ssp = svp.ssp;
    if (is_dram(address)) {
        svp.dram[address / 2] = low_word(value);
        if (address == 0x30FE06 && value != 0) clear_bits(ssp.run_status, ssp_waits_for_30fe06);
        if (address == 0x30FE08 && value != 0) clear_bits(ssp.run_status, ssp_waits_for_30fe08);
    } else if (is_mailbox(address)) {
        ssp.regs[ssp_xst] = low_word(value);
        ssp.regs[ssp_pm0] |= ssp_xst_from_m68k;
        clear_bits(ssp.run_status, ssp_waits_for_xst);
    }
}

dma_source one_word_late(const u16* start, u32 index, const u16* end, u16 word_before_start) {
    if (index == 0) return {start, end, word_before_start};
    return {start + index - 1, end};
}

// The chip answers a DMA one word late, so a transfer begins with the word before its source.
dma_source svp_dma_source(u32 address, u32 /*words*/) {
    if (address < Nalo.romsize) return one_word_late(Nalo.rom, address / 2, Nalo.rom + Nalo.romsize / 2, 0);
    if (!is_dram(address)) return {};
    return one_word_late(svp.dram.data(), low_word(address / 2), by_address(svp.dram).end(),
                         svp.iram_rom.cells.back());
}

} // namespace

u16 svp_image_word(u32 index) { return index < Nalo.romsize / 2 ? Nalo.rom[index] : 0; }

void svp_init() {
    svp.iram_rom.clear();
    svp.dram.clear();
    svp.ssp = {};
    core_reset_hook = svp_reset;
    core_line_hook = svp_line_run;
    vdp_dma_source_hook = svp_dma_source;
    bus_other_read16_hook = svp_read16;
    bus_other_write8_hook = svp_write8;
    bus_other_write16_hook = svp_write16;
}
