// The SSP1601's windows onto DRAM, its own program RAM and the cartridge image. A program writes an address
// and a mode to PMC, hands them to a window by a blind access, and then streams words through it.
#include "svp/ssp1601.h"

#include <optional>

namespace {

ssp_context& svp_ssp = svp.ssp;

// While neither of these bits of ST is set, PM0 to PM3 are plain registers; PM4 is always a window.
constexpr u16 st_windows = 0x0060;

constexpr bool targets_dram(u32 mode) { return (mode & 0x43FF) == 0x0018; }
constexpr bool targets_dram_cells(u32 mode) { return (mode & 0xFBFF) == 0x4018; }
constexpr bool targets_iram(u32 mode) { return (mode & 0x47FF) == 0x001C; }
constexpr bool targets_image(u32 mode) { return (mode & 0xFFF0) == 0x0800; }
constexpr bool overwrites(u32 mode) { return bit(mode, 10); }

constexpr s32 ssp_pm_increment(u32 mode) {
    constexpr std::array<s32, 8> steps = {0, 1, 2, 4, 8, 16, 32, 128};
    return bit(mode, 15) ? -steps[bits(mode, 13, 11)] : steps[bits(mode, 13, 11)];
}

// A word is four pixels, and an overwriting window leaves DRAM alone under the transparent ones.
void write_dram(const ssp_window& window, u16 data) {
    const u32 opaque = ((data | data >> 1 | data >> 2 | data >> 3) & 0x1111) * 0xF;
    replace_bits(svp.dram[window.address], overwrites(window.mode) ? opaque : 0xFFFF, data);
}

void write_through(ssp_window& window, u16 data) {
    if (targets_dram(window.mode)) {
        write_dram(window, data);
        window.address += ssp_pm_increment(window.mode);
    } else if (targets_dram_cells(window.mode)) {
        write_dram(window, data);
        window.address += window.address & 1 ? 31 : 1; // along a row of a tile, then on to the next tile
    } else if (targets_iram(window.mode)) {
        svp.iram_rom[window.address % svp_iram_words] = data;
        window.address += ssp_pm_increment(window.mode);
    }
}

u16 read_through(ssp_window& window) {
    if (targets_image(window.mode)) {
        // The mode's lowest digit is the top of the address.
        const u32 index = make_long(bits(window.mode, 3, 0), window.address);
        if (++window.address == 0) replace_bits(window.mode, 0xF, window.mode + 1);
        return svp_image_word(index);
    }
    if (!targets_dram(window.mode) || overwrites(window.mode)) return 0;
    const u16 data = svp.dram[window.address];
    window.address += ssp_pm_increment(window.mode);
    return data;
}

constexpr bool is_blind(u32 opcode) { return opcode <= 0x000F || (opcode & 0xFF0F) == 0; }

// Gives nothing when the register is not a window at the moment. `data` is there for a write.
inline std::optional<u16> ssp_pm_io(u32 number, u16 opcode, std::optional<u16> data) {
    ssp_window& window = (data ? svp_ssp.pm_write_slots : svp_ssp.pm_read_slots)[number - ssp_pm0];
    if (svp_ssp.run_status & ssp_pmc_armed) {
        if (is_blind(opcode)) window = svp_ssp.pmc;
        clear_bits(svp_ssp.run_status, ssp_pmc_armed);
        return 0;
    }
    clear_bits(svp_ssp.run_status, ssp_pmc_half);
    if (number != ssp_pm4 && !(svp_ssp.regs[ssp_st] & st_windows)) return {};

    if (data) {
        write_through(window, *data);
    } else {
        data = read_through(window);
    }
    svp_ssp.pmc = window;
    return data;
}

// Returns whether this is the second of PMC's two accesses.
bool step_pmc() {
    const bool second = svp_ssp.run_status & ssp_pmc_half;
    svp_ssp.run_status ^= ssp_pmc_half;
    if (second) svp_ssp.run_status |= ssp_pmc_armed;
    return second;
}

u16 ssp_read_pmc() {
    const u32 address = svp_ssp.pmc.address;
    return step_pmc() ? low_word(address << 4 | bits(address, 7, 4)) : address;
}

// The one program written for the chip waits for the 68000 in three loops, known by their addresses.
// It is put to sleep there.
u16 ssp_read_pm0(u16 address) {
    const u16 value = svp_ssp.regs[ssp_pm0];
    clear_bits(svp_ssp.regs[ssp_pm0], ssp_xst_from_m68k);
    if (!(value & ssp_xst_from_m68k) && (address == 0x0400 || address == 0xC28F))
        svp_ssp.run_status |= ssp_waits_for_xst;
    return value;
}

void note_empty_pm4_read(u16 address) {
    if (address == 0x042A) svp_ssp.run_status |= ssp_waits_for_30fe08;
    if (address == 0x2789) svp_ssp.run_status |= ssp_waits_for_30fe06;
}

u16 ssp_read_al(u16 opcode) {
    if (opcode == ssp_al) clear_bits(svp_ssp.run_status, ssp_pmc_half | ssp_pmc_armed); // a blind read
    return low_word(svp_ssp.a);
}

void ssp_write_pmc(u16 value) { (step_pmc() ? svp_ssp.pmc.mode : svp_ssp.pmc.address) = value; }

void ssp_write_al(u16 value) { replace_bits(svp_ssp.a, 0xFFFF, value); }

} // namespace

u16 ssp_read_external(u32 number, u16 opcode, u16 address) {
    if (number == ssp_al) return ssp_read_al(opcode);
    if (number == ssp_pmc) return ssp_read_pmc();
    if (number > ssp_pm4) return 0;

    const std::optional<u16> data = ssp_pm_io(number, opcode, {});
    if (!data) return number == ssp_pm0 ? ssp_read_pm0(address) : svp_ssp.regs[number];
    if (number == ssp_pm4 && *data == 0) note_empty_pm4_read(address);
    return *data;
}

void ssp_write_external(u32 number, u16 opcode, u16 value) {
    if (number == ssp_al) return ssp_write_al(value);
    if (number == ssp_pmc) ssp_write_pmc(value);
    if (number > ssp_pm4 || ssp_pm_io(number, opcode, value)) return;

    svp_ssp.regs[number] = value;
    if (number == ssp_xst) svp_ssp.regs[ssp_pm0] |= ssp_xst_from_dsp;
}
