// The machine on a bench: in the engine's set-up, with its pictures and sound caught.
#pragma once

#include "common/bits.h"
#include "tests/support/files.h"

#include <span>
#include <vector>

// A cartridge image whose program only loops, until other words are put at 0x200.
struct Image {
    Bytes bytes;

    explicit Image(u32 size = 0x1000);
    static Image mega_cd();
    static Image svp(u32 size = 0x1000);

    Image& text(u32 address, const std::string& text);
    Image& words(u32 address, const std::vector<u16>& words);
    Image& program(const std::vector<u16>& code) { return words(0x200, code); }
};

class Rig {
public:
    Rig();
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Each starts the machine anew. The first returns whether the loader took the image.
    bool try_insert(const Bytes& image);
    void insert(const Image& image = Image{});
    void insert(const char* cartridge_name);

    // `pressed` is in the pad's bits.
    void run(int frames, u32 pressed = 0);

    Bytes save();
    bool load(const Bytes& state);

    u16 pixel(int x, int y) const { return picture[y * 320 + x]; }

    TempFolder folder;
    static inline std::span<const u16> picture;
    static inline std::vector<s16> sound; // of the last `run`; stereo
    static inline u64 picture_hash;       // over all of the last `run`
};
