#include "core/cartridge.h"

#include "core/bus.h"
#include "core/console.h"
#include "mcd/mcd.h"
#include "video/dma.h"

#include <new>

namespace {

// Backup devices wrote a header and then 16 KB blocks, each with its odd bytes before its even ones.
constexpr u32 smd_header_size = 512;
constexpr u32 smd_block_size = 0x4000;

constexpr u32 mega_cd_image_size = 0x20000;

// Images come in steps of 512 KB, with room for the end-of-image trap. The buffer holds at least that, and
// enough whole 64 KB banks past the image for every page of the fetch map to be backed. All of it is zeroed.
u32 cart_rom_buffer_size(u32 length) {
    constexpr u32 step = 0x80000;
    const bool interleaved = length % smd_block_size == smd_header_size;
    const u32 image = interleaved ? length - smd_header_size : length;
    u32 steps = (image + step - 1) / step * step + (interleaved ? smd_header_size : 0);
    if (!interleaved && steps - length < 4) steps += 4;
    const u32 banks = length / m68k_bank_size + 1;
    return std::max(steps, banks * m68k_bank_size);
}

std::unique_ptr<u16[]> cart_rom_alloc(u32 length) {
    return std::unique_ptr<u16[]>{new (std::nothrow) u16[cart_rom_buffer_size(length) / 2]{}};
}

size_t read_image(u8* bytes, u32 length, cart_file_state* handle) {
    if (!cart_load_progress_hook) return cart_file_read(bytes, length, handle);

    constexpr size_t piece_size = 0x40000;
    size_t total = 0;
    size_t piece = 0;
    do {
        piece = cart_file_read(bytes + total, std::min(piece_size, length - total), handle);
        total += piece;
        cart_load_progress_hook(static_cast<int>(u64{total} * 100 / length));
    } while (piece != 0);
    return total;
}

bool is_mega_cd_image(const u8* bytes, u32 length) {
    const auto marked_at = [&](u32 offset) { return std::memcmp(bytes + offset, "BOOT", 4) == 0; };
    return length == mega_cd_image_size && (marked_at(0x124) || marked_at(0x128));
}

void cart_smd_deinterleave_block(u16* words, const u8* block) {
    constexpr u32 half = smd_block_size / 2;
    for (u32 i = 0; i < half; ++i) words[i] = make_word(block[half + i], block[i]);
}

// `length` is without the header.
void cart_smd_deinterleave(u8* bytes, u32 length) {
    std::array<u16, smd_block_size / 2> work{};
    for (u32 offset = 0; offset < length; offset += smd_block_size) {
        cart_smd_deinterleave_block(work.data(), bytes + smd_header_size + offset);
        std::memcpy(bytes + offset, work.data(), smd_block_size);
    }
    std::memset(bytes + length, 0, smd_header_size);
}

} // namespace

int cart_load_rom(cart_file_state* handle, cart_image& image) {
    if (!handle || handle->size == 0 || handle->size > cart_largest_image) return 1;
    u32 length = (handle->size + 3) & ~3U;
    if (length == smd_header_size) return 1; // a header with no image behind it
    if (core_has_mega_cd() && length != mega_cd_image_size) return 1;

    std::unique_ptr<u16[]> words = cart_rom_alloc(length);
    auto* bytes = reinterpret_cast<u8*>(words.get());
    if (!words || read_image(bytes, length, handle) == 0) return 1;

    if (is_mega_cd_image(bytes, length)) core_hw_flags |= core_hw_mega_cd;
    if (length % smd_block_size == smd_header_size) {
        length -= smd_header_size;
        cart_smd_deinterleave(bytes, length);
    } else {
        std::transform(words.get(), words.get() + length / 2, words.get(), swap_bytes);
    }
    image = {std::move(words), length};
    return 0;
}

int cart_insert(const cart_image& image) {
    Nalo.rom = image.words.get();
    Nalo.romsize = image.size;
    if (!Nalo.rom) return 1;

    // JMP (-2,PC) holds a program that runs off the end of the image.
    Nalo.rom[image.size / 2] = 0x4EFA;
    Nalo.rom[image.size / 2 + 1] = 0xFFFE;

    bus_set_other_defaults();
    vdp_dma_source_hook = nullptr;
    core_reset_hook = nullptr;
    core_line_hook = nullptr;
    if (core_has_mega_cd()) {
        mcd_memory_setup();
    } else {
        cart_detect();
        bus_setup_map();
    }
    return core_reset(Reset::hard);
}
