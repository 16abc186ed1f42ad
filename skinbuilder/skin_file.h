// The compiled skin, skin.vrx: this header, a record for each button, and the picture files one after
// another. What the numbers mean is the front-end's business.
#pragma once

#include "common/types.h"

#include <array>

// Where a picture lies in the blob behind the records; both 0 when there is none.
struct skin_image {
    s32 size;
    s32 offset;
};

constexpr u32 skin_image_alignment = 16;

struct skin_rectangle {
    u16 x1, y1, x2, y2;
};

struct skin_header {
    std::array<u16, 256> name;
    u16 landscape;
    u16 alpha;
    u32 buttons;
    skin_rectangle game;
    skin_rectangle touch;
    u16 bg_x, bg_y;
    skin_image bg;
};
static_assert(sizeof(skin_header) == 548 && offsetof(skin_header, game) == 520 &&
              offsetof(skin_header, bg) == 540);

struct skin_button {
    s32 type;
    u16 actions;
    u16 percycle;
    std::array<u8, 12> action;
    s32 key;
    s16 x, y;
    skin_image press, unpress, touch;
};
static_assert(sizeof(skin_button) == 52 && offsetof(skin_button, key) == 20 &&
              offsetof(skin_button, press) == 28);
