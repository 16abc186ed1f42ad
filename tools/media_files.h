// Pictures as PNG and sound as WAV.
#pragma once

#include "common/types.h"

#include <fstream>
#include <span>
#include <string>

// The pixels are RGB565.
bool write_png(const std::string& path, std::span<const u16> pixels, int width);

// 16-bit stereo, written as it comes.
class WavFile {
public:
    WavFile(const std::string& path, u32 rate);
    bool good() const { return file.good(); }
    void write(std::span<const s16> samples);
    bool finish();

private:
    void write_header();

    std::ofstream file;
    u32 rate;
    u64 bytes = 0;
};
