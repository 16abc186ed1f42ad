/*
 * Answers the 68000's reads and writes at the VDP's ports, with the state in Nalo.video. A control
 * word sets a register or is half of a two-word command; the decoded command gives the access type
 * and address that data-port accesses then use and advance. Writes that matter to the picture
 * leave marks for the renderer in draw_flags and palette_dirty. The ports share command_pending: a
 * status read drops a half-given command, while a data write decodes it as it stands.
 */
#include "video/vdp.h"

#include "video/dma.h"
#include "video/render.h"

#include <limits>

namespace {

enum : u32 { data_port = 0, control_port = 4, counter_port = 8 };

constexpr u32 port_at(u32 address) { return address & 0x1C; }

// By cycle within the line. The counter jumps ahead in the horizontal blanking.
constexpr auto horizontal_counts(u32 steps, u32 start, u32 jump) {
    std::array<u8, 512> counts{};
    for (u32 i = 0; i < counts.size(); ++i)
        counts[i] = low_byte((steps * i + start) / cycles_per_line + (i >= 404 ? jump : 0));
    return counts;
}
constexpr auto vdp_hcounts_h40 = horizontal_counts(205, 3556, 51);
constexpr auto vdp_hcounts_h32 = horizontal_counts(170, 2568, 86);

// The line at every 256th cycle of the frame.
constexpr auto vdp_vcounts = [] {
    std::array<u16, 596> lines{};
    for (u32 i = 0; i < lines.size(); ++i) lines[i] = std::min<u32>(31 * i / 59, pal_lines - 1);
    return lines;
}();

bool command_wants_dma() { return bit(Nalo.video.command, 7); }

// A control word 10xR RRRR DDDD DDDD sets a register, unless it is the second half of a command.
constexpr bool is_register_write(u16 data) { return bits(data, 15, 14) == 2; }

// The first word carries the low two bits of the access type and fourteen address bits, the second
// the rest of both. 0x4000 then 0x0003 gives type 1 at address 0xC000.
void vdp_command_decode() {
    vdp_state& vdp = Nalo.video;
    vdp.command_pending = 0;
    vdp.access_type = bits(vdp.command, 5, 4) << 2 | bits(vdp.command, 31, 30);
    vdp.address = bits(vdp.command, 1, 0) << 14 | bits(vdp.command, 29, 16);
    if (command_wants_dma()) vdp_command_dma();
}

// Enabling an interrupt that is already pending raises it, and the 68000 takes it a moment later.
void recompute_interrupt() {
    constexpr s32 latency = 24;
    // While m68k_irq_level reports a level, nothing is changed. Past that, vertical goes before
    // horizontal when both are pending and enabled.
    if (m68k_irq_level() != 0) return;
    const u8 pending = Nalo.video.pending_ints;
    m68k_main_cpu.irql = (pending & vdp_pending_vertical) && vdp_vint_enabled()     ? vdp_level_vertical
                         : (pending & vdp_pending_horizontal) && vdp_hint_enabled() ? vdp_level_horizontal
                                                                                    : 0;
    if (m68k_main_cpu.irql != 0 && core_cycles_left() > latency) core_end_slice_in(latency);
}

void write_register(u32 number, u8 value) {
    // This happens even if the register is then ignored: plain data writes store nothing until a
    // new command sets a write type, though the address still moves on.
    Nalo.video.access_type = vdp_vram_read;
    if (number >= vdp_reg_mode3 && !vdp_in_mode5()) return;

    const bool was_shaded = vdp_shadow_highlight();
    if (number == vdp_reg_sprites && value != vdp_reg(number)) draw_flags |= draw_sprites_moved;
    Nalo.video.reg[number] = value;
    if (vdp_shadow_highlight() != was_shaded) Nalo.m.palette_dirty = palette_mode_changed;
    if (number <= vdp_reg_mode2) recompute_interrupt();
}

void write_control(u16 data) {
    vdp_state& vdp = Nalo.video;
    if (vdp.command_pending) {
        vdp.command = make_long(high_word(vdp.command), data);
        vdp_command_decode();
    } else if (is_register_write(data)) {
        write_register(bits(data, 12, 8), low_byte(data));
    } else {
        // The low half of the last command stays, and a data write that comes before the second
        // word decodes with it.
        vdp.command = make_long(data, vdp.command);
        vdp.command_pending = 1;
    }
}

// The FIFO holds four words; a fifth write holds the 68000 off the bus. The count stops at the top of its
// byte, so that a program far ahead of the FIFO goes on waiting for it.
void count_fifo_write() {
    constexpr s32 depth = 4;
    constexpr s32 stall = 32;
    constexpr s32 top = std::numeric_limits<s8>::max();
    vdp_state& vdp = Nalo.video;
    clear_bits(vdp.status, vdp_status_fifo_empty);
    vdp.fifo_writes = static_cast<s8>(std::min(vdp.fifo_writes + 1, top));
    // With three writes counted, a fourth sets the full flag, and a fifth also costs 32 cycles.
    if (vdp.fifo_writes >= depth) vdp.status |= vdp_status_fifo_full;
    if (vdp.fifo_writes <= depth) return;
    core_skip_cycles(stall);
    if (m68k_cycles_done >= m68k_cycles_aim) core_end_slice_in(0);
}

void vdp_data_write(u16 data) {
    const u32 address = Nalo.video.address;
    if (Nalo.video.access_type == vdp_vram_write) {
        Nalo.vram[address / 2] = vdp_vram_order(data, address);
        draw_flags |= draw_vram_written;
    } else if (Nalo.video.access_type == vdp_cram_write) {
        Nalo.cram[address / 2] = data;
        Nalo.m.palette_dirty = palette_cram_changed;
    } else if (Nalo.video.access_type == vdp_vsram_write) {
        Nalo.vsram[address / 2] = data;
    }
    Nalo.video.address += vdp_increment();
}

void write_data(u16 data) {
    if (Nalo.video.command_pending) vdp_command_decode();
    // A fill command waits for this word, which goes to DmaFill in place of the plain write and is
    // not counted here in the FIFO.
    if (command_wants_dma() && vdp_dma_enabled() && vdp_dma_kind() == vdp_dma_fill) return DmaFill(data);
    if (vdp_is_drawing() && core_counts_lines() && !option(emu_opt_no_fifo_timing)) count_fifo_write();
    vdp_data_write(data);
}

u16 vdp_data_read() {
    const u32 index = Nalo.video.address / 2;
    Nalo.video.address += vdp_increment();
    switch (Nalo.video.access_type) {
    case vdp_vram_read: return Nalo.vram[index];
    case vdp_vsram_read: return Nalo.vsram[index];
    case vdp_cram_read: return Nalo.cram[index];
    default: return 0;
    }
}

u16 read_status() {
    constexpr s32 hblank_cycles = 88;
    vdp_state& vdp = Nalo.video;
    // The flags found below go into this copy, not the stored status. It is taken before the full
    // flag is cleared, so this read still reports it.
    u32 status = vdp.status;
    if (option(emu_opt_full_frame)) status |= vdp_status_collision; // that renderer cannot tell
    if (!vdp_display_enabled()) status |= vdp_status_vblank;
    if (core_cycles_left() < hblank_cycles) status |= vdp_status_hblank;
    if (vdp.pending_ints & vdp_pending_vertical) status |= vdp_status_vint;
    clear_bits(vdp.status, vdp_status_fifo_full);
    vdp.command_pending = 0;
    return low_word(status);
}

u16 read_counter() {
    s32 line = vdp_line_at(core_cycles_now());
    u8 dot = Nalo.m.rotate_count;
    if (core_counts_lines()) {
        const auto& counts = vdp_forty_columns() ? vdp_hcounts_h40 : vdp_hcounts_h32;
        line = Nalo.m.scanline;
        dot = counts[(cycles_per_line - core_cycles_left()) % counts.size()];
    }

    // Eight bits cannot number every line, so the counter steps back in the vertical blanking.
    if (line >= (Nalo.m.pal ? 259 : 235)) line -= Nalo.m.pal ? 56 : 6;
    if (vdp_double_interlace()) line = line * 2 + (line >= 128);
    return make_word(line, dot);
}

} // namespace

u16 vdp_port_read(u32 address) {
    switch (port_at(address)) {
    case data_port: return vdp_data_read();
    case control_port: return read_status();
    case counter_port: return read_counter();
    default: return 0;
    }
}

void vdp_port_write(u32 address, u16 data) {
    if (port_at(address) == data_port) return write_data(data);
    if (port_at(address) == control_port) write_control(data);
}

// The registers not named here keep what they hold. The PAL flag comes from Nalo.m.pal, which must
// be set before the call.
void vdp_reset() {
    vdp_state& vdp = Nalo.video;
    vdp.reg[vdp_reg_mode1] = 0x04;
    vdp.reg[vdp_reg_mode2] = 0x04; // mode 5, the display off
    vdp.reg[vdp_reg_mode4] = 0x81; // forty columns
    vdp.reg[vdp_reg_increment] = 2;
    vdp.status = vdp_status_always | vdp_status_vblank | (Nalo.m.pal ? u32{vdp_status_pal} : 0);
    vdp.pending_ints = 0;
    Nalo.m.palette_dirty = palette_cram_changed;
    vdp_dma_begin_frame();
}

// Saved fields are brought back into range before use, a negative FIFO count becoming 0. CRAM must
// already be loaded, as the output's colours are rebuilt from it.
void vdp_load_state(const vdp_state& saved) {
    vdp_state& vdp = Nalo.video = saved;
    vdp.command_pending = vdp.command_pending != 0;
    vdp.access_type &= 0xF;
    vdp.status = low_word(vdp.status);
    vdp.pending_ints &= vdp_pending_horizontal | vdp_pending_vertical;
    vdp.fifo_writes = std::max<s8>(vdp.fifo_writes, 0);
    draw_rebuild_palette();
    vdp_dma_load_state();
}

void vdp_drain_fifo() {
    constexpr s32 writes_per_line = 12;
    // A count of 127 falls by 12 in each of ten calls to 7, and the eleventh empties the FIFO.
    if (Nalo.video.fifo_writes <= writes_per_line) return vdp_empty_fifo();
    Nalo.video.fifo_writes -= writes_per_line;
}

void vdp_empty_fifo() {
    Nalo.video.fifo_writes = 0;
    Nalo.video.status |= vdp_status_fifo_empty;
}

void vdp_begin_vblank() {
    Nalo.video.status |= vdp_status_vblank;
    // Noted even with the interrupt disabled, so that enabling it later still raises it.
    Nalo.video.pending_ints |= vdp_pending_vertical;
}

// Each frame begins with its picture, and so does the VDP's time for that frame.
void vdp_end_vblank() {
    clear_bits(Nalo.video.status, vdp_status_vblank | vdp_status_vint);
    vdp_dma_begin_frame();
}

s32 vdp_line_at(s32 frame_cycles) {
    return vdp_vcounts[std::clamp<s32>(frame_cycles >> 8, 0, vdp_vcounts.size() - 1)];
}
