// The video processor as the 68000 sees it: a control port for registers, commands and status, a data port
// into its three memories, and the position of the beam.
#pragma once

#include "core/machine.h"

constexpr s32 screen_width = 320;
constexpr s32 screen_height = 224;
constexpr s32 thirty_rows_height = 240; // the lines that 30-row mode shows

u16 vdp_port_read(u32 address);
void vdp_port_write(u32 address, u16 data);

void vdp_reset();

// Takes a record that comes from a file, and rebuilds what is derived from it.
void vdp_load_state(const vdp_state& saved);

// For the frame drivers.
void vdp_drain_fifo(); // by one visible line's worth
void vdp_empty_fifo();
void vdp_begin_vblank();
void vdp_end_vblank();
s32 vdp_line_at(s32 frame_cycles);

// ---- The registers by name

enum : u32 {
    vdp_reg_mode1 = 0,
    vdp_reg_mode2 = 1,
    vdp_reg_plane_a = 2,
    vdp_reg_window = 3,
    vdp_reg_plane_b = 4,
    vdp_reg_sprites = 5,
    vdp_reg_backdrop = 7,
    vdp_reg_hint_interval = 10,
    vdp_reg_mode3 = 11,
    vdp_reg_mode4 = 12,
    vdp_reg_hscroll = 13,
    vdp_reg_increment = 15,
    vdp_reg_plane_size = 16,
    vdp_reg_window_x = 17,
    vdp_reg_window_y = 18,
    vdp_reg_dma_length = 19, // two bytes, the low one first
    vdp_reg_dma_source = 21, // likewise
    vdp_reg_dma_kind = 23,   // and the top of the source
};

inline u32 vdp_reg(u32 number) { return Nalo.video.reg[number]; }

inline bool vdp_hint_enabled() { return bit(vdp_reg(vdp_reg_mode1), 4); }
inline bool vdp_in_mode5() { return bit(vdp_reg(vdp_reg_mode2), 2); }
inline bool vdp_thirty_rows() { return Nalo.m.pal && bit(vdp_reg(vdp_reg_mode2), 3); }
inline bool vdp_dma_enabled() { return bit(vdp_reg(vdp_reg_mode2), 4); }
inline bool vdp_vint_enabled() { return bit(vdp_reg(vdp_reg_mode2), 5); }
inline bool vdp_display_enabled() { return bit(vdp_reg(vdp_reg_mode2), 6); }
inline u32 vdp_hscroll_mode() { return bits(vdp_reg(vdp_reg_mode3), 1, 0); }
inline bool vdp_scrolls_columns() { return bit(vdp_reg(vdp_reg_mode3), 2); }
inline bool vdp_forty_columns() { return bit(vdp_reg(vdp_reg_mode4), 0); }
inline bool vdp_double_interlace() { return bits(vdp_reg(vdp_reg_mode4), 2, 1) == 3; }
inline bool vdp_shadow_highlight() { return bit(vdp_reg(vdp_reg_mode4), 3); }
inline u8 vdp_backdrop() { return bits(vdp_reg(vdp_reg_backdrop), 5, 0); }
inline s32 vdp_hint_interval() { return vdp_reg(vdp_reg_hint_interval); }
inline u32 vdp_increment() { return vdp_reg(vdp_reg_increment); }
inline s32 vdp_columns() { return vdp_forty_columns() ? 40 : 32; }

inline bool vdp_in_vblank() { return Nalo.video.status & vdp_status_vblank; }

// While it draws, the VDP needs nearly all of its memory's time for itself.
inline bool vdp_is_drawing() { return !vdp_in_vblank() && vdp_display_enabled(); }

// A word written at an odd address arrives with its bytes exchanged.
inline u16 vdp_vram_order(u16 data, u32 address) { return address & 1 ? swap_bytes(data) : data; }
