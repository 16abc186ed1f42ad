// The full-frame renderer: a whole picture at once, tile by tile, as colour numbers. It is quicker than the
// line renderer and sees less: no shadow or highlight, no sprite limits, one scroll value to a row of tiles.
#pragma once

#include "common/types.h"

// Screen pixel (x, y) is byte (y + 8) * draw_full_stride + 8 + x. The host owns the buffer.
constexpr s32 draw_full_stride = 328;
constexpr u32 draw_full_buffer_size = draw_full_stride * 480;
inline u8* draw_full_buffer;

inline void (*draw_full_pre_hook)();

void draw_full_frame();
