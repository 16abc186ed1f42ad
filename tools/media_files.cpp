/*
 * Converts RGB565 pixels to a PNG in one go, and streams 16-bit stereo samples into a WAV. A WAV's
 * sizes stand at its front but are known only at the end, so the constructor writes a header for
 * no samples, write appends and counts bytes, and finish writes the header again over the first.
 * No samples may follow finish, since the stream then stands just behind the header.
 */
#include "tools/media_files.h"

#include "common/bits.h"

#include <algorithm>
#include <array>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>

bool write_png(const std::string& path, std::span<const u16> pixels, int width) {
    std::vector<u8> rgb;
    rgb.reserve(3 * pixels.size());
    for (const u16 pixel : pixels) {
        // The top bits are repeated at the bottom so that full intensity stays full: 31 becomes
        // 248 | 7 = 255.
        rgb.push_back(bits(pixel, 15, 11) << 3 | bits(pixel, 15, 13));
        rgb.push_back(bits(pixel, 10, 5) << 2 | bits(pixel, 10, 9));
        rgb.push_back(bits(pixel, 4, 0) << 3 | bits(pixel, 4, 2));
    }
    std::ofstream file{path, std::ios::binary};
    const auto write = [](void* to, void* data, int size) {
        static_cast<std::ofstream*>(to)->write(static_cast<const char*>(data), size);
    };
    const int height = static_cast<int>(pixels.size()) / width;
    return stbi_write_png_to_func(write, &file, width, height, 3, rgb.data(), 3 * width) && file.flush();
}

WavFile::WavFile(const std::string& path, u32 rate) : file(path, std::ios::binary), rate(rate) {
    write_header();
}

void WavFile::write(std::span<const s16> samples) {
    file.write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size_bytes()));
    bytes += samples.size_bytes();
}

bool WavFile::finish() {
    file.seekp(0);
    write_header();
    return file.flush().good();
}

void WavFile::write_header() {
    constexpr u32 pcm_in_two_channels = make_long(2, 1);
    constexpr u32 frames_of_16_bits = make_long(16, 4);
    const auto tag = load_unaligned<u32>;
    // The cap leaves room for the 36 added below, which would otherwise wrap the 32-bit field.
    const auto size = static_cast<u32>(std::min<u64>(bytes, 0xFFFFFF00));
    const std::array<u32, 11> header = {
        tag("RIFF"), 36 + size, tag("WAVE"),       tag("fmt "), 16,  pcm_in_two_channels,
        rate,        4 * rate,  frames_of_16_bits, tag("data"), size};
    file.write(reinterpret_cast<const char*>(header.data()), sizeof header);
}
