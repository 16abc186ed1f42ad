/*
 * Keeps a run of consecutive sectors in memory, `capacity` of them from block `cdbuf_start` on. A
 * read inside the run is a copy; one outside it refills the run from the wanted sector onwards, so
 * that reading forward then hits. Without a buffer, sectors come straight from the image.
 */
#include "mcd/read_ahead.h"

#include "common/block_copy.h"
#include "mcd/disc.h"

#include <memory>
#include <new>
#include <optional>

namespace {

using sector = std::array<u8, data_sector_size>;

std::unique_ptr<sector[]> cdbuf_data;
s32 capacity;
std::optional<s32> cdbuf_start; // the block of its first sector

void read_sector(u8* dest, s32 lba) {
    constexpr u32 sync_and_header = 16;
    cart_file_state* image = disc_toc[0].file;
    const s64 offset = disc_toc[0].type == TrackType::raw ? s64{lba} * raw_sector_size + sync_and_header
                                                          : s64{lba} * data_sector_size;
    // The range is checked before the offset is narrowed to long. A block outside the image gets
    // zeros, as does the rest of a short read.
    const bool inside = image && offset >= 0 && offset < image->size &&
                        cart_file_seek(image, static_cast<long>(offset), SEEK_SET) >= 0;
    const size_t got = inside ? cart_file_read(dest, data_sector_size, image) : 0;
    std::fill(dest + got, dest + data_sector_size, 0);
}

// After a short step back, most of the buffer is still of use.
void refill(s32 lba) {
    constexpr s32 slow_read = 512; // sectors: a megabyte
    // With a run of 64 from block 100, a read of 90 keeps 54 sectors, moved up by 10, and loads 90
    // to 99. A step forward reloads everything.
    const s32 back = cdbuf_start ? *cdbuf_start - lba : 0;
    const s32 missing = back > 0 && back < capacity ? back : capacity;
    std::copy_backward(cdbuf_data.get(), cdbuf_data.get() + (capacity - missing),
                       cdbuf_data.get() + capacity);
    if (missing >= slow_read && mcd_message_hook) mcd_message_hook("Buffering data...");
    for (s32 i = 0; i < missing; ++i) read_sector(cdbuf_data[i].data(), lba + i);
    cdbuf_start = lba;
}

} // namespace

bool cdbuf_init() {
    cdbuf_free();
    cdbuf_reads = cdbuf_hits = 0;
    // Halves the size until the memory is granted; a size below 2 gives no buffer.
    for (; cdbuf_size > 1; cdbuf_size /= 2) {
        cdbuf_data.reset(new (std::nothrow) sector[cdbuf_size]);
        if (cdbuf_data) break;
    }
    capacity = cdbuf_size = cdbuf_data ? cdbuf_size : 0;
    return capacity != 0;
}

void cdbuf_free() {
    cdbuf_data.reset();
    cdbuf_empty();
}

void cdbuf_empty() { cdbuf_start.reset(); }

void cdbuf_read(u8* dest, s32 lba) {
    ++cdbuf_reads;
    if (!cdbuf_data) return read_sector(dest, lba);
    const bool hit = cdbuf_start && lba >= *cdbuf_start && lba - *cdbuf_start < capacity;
    cdbuf_hits += hit;
    if (!hit) refill(lba);
    block_copy32(dest, cdbuf_data[lba - *cdbuf_start].data(), data_sector_size / 4);
}
