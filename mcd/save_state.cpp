// The Mega CD's state file: a header and numbered chunks. Both directions work on a copy of the machine, so
// what a file leaves out keeps its value, and a file that is refused has touched nothing.
#include "mcd/cd_controller.h"
#include "mcd/cd_drive.h"
#include "mcd/disc.h"
#include "mcd/graphics.h"
#include "mcd/mcd.h"
#include "mcd/pcm.h"
#include "mcd/sub_cpu.h"
#include "mcd/word_ram.h"

#include <bitset>
#include <memory>
#include <new>

namespace {

// Written as it lies in memory, hence the check of its size. Loading compares the magic but does
// not look at the version.
struct file_header {
    std::array<char, 8> magic = {'N', 'a', 'l', 'o', 'S', 'M', 'C', 'D'};
    u32 version = state_version;
};
static_assert(sizeof(file_header) == 12);

// The ids that the code treats specially. Those from first_addon_chunk, 12, on belong to the Mega
// CD.
enum : u8 {
    chunk_vram = 3,
    chunk_cram = 5,
    chunk_vsram = 6,
    chunk_video = 8,
    chunk_z80,
    chunk_psg,
    chunk_fm,
    first_addon_chunk
};

// A file that claims a longer chunk is refused.
constexpr u32 longest_chunk = sizeof mcd.prg_ram;
constexpr u32 most_chunks = 1 << 20; // gigabytes of empty ones would stop the game for minutes

struct machine_copy {
    console_blocks console;
    m68k_save_block sub_cpu;
    mcd_state addon; // with word RAM in the 2M layout
};

// `data` points into a machine_copy, so a chunk must not outlive it.
struct chunk {
    u8 id;
    const char* name;
    void* data;
    u32 size;
};

// In the order in which they are written.
auto chunks_of(machine_copy& copy) {
    // Reading finds a chunk by its id, not its place, so the ids need not ascend: 20 is written
    // before 19.
    const auto whole = [](u8 id, const char* name, auto& record) {
        return chunk{id, name, &record, sizeof record};
    };
    console_blocks& console = copy.console;
    mcd_state& addon = copy.addon;
    return std::array{
        whole(1, "M68K state", console.cpu),
        whole(2, "RAM", console.ram),
        whole(chunk_vram, "VRAM", console.vram),
        whole(4, "ZRAM", console.zram),
        whole(chunk_cram, "CRAM", console.cram),
        whole(chunk_vsram, "VSRAM", console.vsram),
        whole(7, "emu state", console.misc),
        whole(chunk_video, "VIDEO", console.video),
        whole(chunk_z80, "Z80 state", console.cpu_z80),
        whole(chunk_psg, "PSG", console.psg),
        whole(chunk_fm, "FM", console.fm),
        whole(12, "S68K state", copy.sub_cpu),
        whole(13, "PRG_RAM", addon.prg_ram),
        chunk{14, "WORD_RAM", addon.word_ram.word_ram2M().words, 0x40000},
        whole(15, "PCM_RAM", addon.pcm_ram),
        whole(16, "BRAM", addon.bram),
        whole(17, "GATE ARRAY regs", addon.s68k_regs),
        whole(18, "PCM state", addon.pcm),
        whole(20, "CDD", addon.cdd),
        whole(19, "CDC", addon.cdc),
        whole(21, "SCD", addon.scd),
        whole(22, "GFX chip", addon.rot_comp),
        whole(23, "MCD state", addon.m),
    };
}

// A sub CPU that was stopped for polling is saved as running: it polls, and is stopped, anew.
std::unique_ptr<machine_copy> copy_machine() {
    // Null when memory is short, which the callers report as failure.
    std::unique_ptr<machine_copy> copy{new (std::nothrow) machine_copy};
    if (!copy) return copy;
    state_capture(copy->console);
    // The add-on's part stays unfilled here. That does no harm as long as its chunks are neither
    // written nor accepted without a Mega CD.
    if (!core_has_mega_cd()) return copy;

    copy->sub_cpu = state_pack_m68k(m68k_sub_cpu);
    if (s68k_stopped_by_polling()) copy->sub_cpu.stopped = 0;
    copy->addon = mcd;
    copy->addon.m.hint_vector = hint_vector();
    // Converts the copy, not the live RAM. The word RAM chunk holds just the first 256 KB of the
    // area, and in 1M mode the second bank lies beyond them.
    if (in_1M_mode()) mcd_wram_1M_to_2M(copy->addon.word_ram);
    return copy;
}

// The state must be assigned first, because in_1M_mode and memory_mode read the registers that
// came with it. Word RAM then goes from the file's 2M layout back to the one that the loaded mode
// calls for.
void restore_addon(const machine_copy& copy) {
    mcd = copy.addon;
    state_unpack_m68k(copy.sub_cpu, m68k_sub_cpu);
    s68k_forget_polling();
    if (in_1M_mode()) mcd_wram_2M_to_1M(mcd.word_ram);
    mcd_wram_begin_frame();
    mcd_wram_fetch_update(memory_mode());
    hint_vector() = mcd.m.hint_vector;

    mcd.m.s68k_control &= s68k_released | s68k_bus_requested;
    mcd.m.int3_timer &= int3_timer_mask;
    // On a PAL console a counter of 2095 is past the period, but the next line ticks and leaves
    // 25.
    mcd.m.cdd_tick_counter %= cdd_tick_period_ntsc; // the longer period
    pcm_after_load();
    cdd_after_load();
    cdc_after_load();
    gfx_cd_after_load();
    cdimg_resume_track();
}

void report_progress(const chunk& next) {
    // PSG and FM chunks are written even when they are not in use, but then without a message.
    const bool in_use = (next.id != chunk_psg || state_has_psg()) && (next.id != chunk_fm || state_has_fm());
    if (!mcd_save_progress_hook || !in_use) return;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "Saving.. %s", next.name);
    mcd_save_progress_hook(text.data());
}

bool write_bytes(const void* data, size_t size, std::FILE* file) {
    return areaWrite(data, 1, size, file) == size;
}
bool read_bytes(void* data, size_t size, std::FILE* file) { return areaRead(data, 1, size, file) == size; }

// A chunk is one byte of id, four of length in the machine's own byte order, and the data.
bool mcd_write_chunk(const chunk& next, std::FILE* file) {
    report_progress(next);
    return write_bytes(&next.id, 1, file) && write_bytes(&next.size, 4, file) &&
           write_bytes(next.data, next.size, file);
}

using chunk_set = std::bitset<256>;

// Reads the `wanted` chunks over `copy`, until the file ends or `enough` of them have been `found`.
bool read_chunks(std::FILE* file, machine_copy& copy, const chunk_set& wanted, size_t enough,
                 chunk_set& found) {
    file_header header;
    if (!read_bytes(&header, sizeof header, file) || header.magic != file_header{}.magic) return false;

    const auto chunks = chunks_of(copy);
    for (u32 count = 0; count < most_chunks; ++count) {
        u8 id = 0;
        u32 length = 0;
        // A full load asks for 256, more than there are ids, and so reads to the end of the file.
        // The picture's load stops after its four.
        if (found.count() >= enough) return true;
        // The file may end here, between two chunks; any other failure to read refuses it.
        if (!read_bytes(&id, 1, file)) return areaEof(file);
        if (!read_bytes(&length, 4, file) || length > longest_chunk) return false;
        // A full load thus refuses a Mega CD state when there is no Mega CD, while the picture's
        // load, which does not want these chunks, skips them.
        if (wanted[id] && id >= first_addon_chunk && !core_has_mega_cd()) return false;

        const auto* target =
            std::find_if(chunks.begin(), chunks.end(), [&](const chunk& known) { return known.id == id; });
        // Unknown and unwanted chunks are stepped over by their length.
        if (target == chunks.end() || !wanted[id]) {
            if (length != 0 && areaSeek(file, static_cast<long>(length), SEEK_CUR) != 0) return false;
            continue;
        }
        // A shorter chunk is accepted, and the rest of the record keeps the value it had in the
        // copy.
        if (length > target->size) return false;
        // Data cut short refuses the file, except that a chunk of length 1 without its byte counts
        // as the end.
        if (!read_bytes(target->data, length, file)) return length == 1 && areaEof(file);
        // If an id comes twice, the later data wins and it still counts once.
        found.set(id);
    }
    return false;
}

} // namespace

int NaloCdSaveState(std::FILE* file) {
    // Must come before the copy, which would otherwise hold an old position.
    if (core_has_mega_cd()) mcd.m.cdda_position = low_word(host_cdda_position());
    const std::unique_ptr<machine_copy> copy = copy_machine();
    const file_header header;
    if (!copy || !write_bytes(&header, sizeof header, file)) return 1;

    for (const chunk& next : chunks_of(*copy)) {
        const bool left_out =
            next.id == chunk_z80 ? !state_has_z80() : next.id >= first_addon_chunk && !core_has_mega_cd();
        // A failed write gives up at once, and what was written so far stays in the file.
        if (!left_out && !mcd_write_chunk(next, file)) return 1;
    }
    return 0;
}

int NaloCdLoadState(std::FILE* file) {
    const std::unique_ptr<machine_copy> copy = copy_machine();
    chunk_set found;
    // Nothing live has changed up to this point, so a refusal can simply return.
    if (!copy || !read_chunks(file, *copy, ~found, found.size(), found)) return 1;
    if (core_has_mega_cd()) restore_addon(*copy);
    state_restore(copy->console, found[chunk_fm]);
    return 0;
}

int mcd_load_state_gfx(std::FILE* file) {
    const std::unique_ptr<machine_copy> copy = copy_machine();
    const chunk_set picture = chunk_set{}.set(chunk_vram).set(chunk_cram).set(chunk_vsram).set(chunk_video);
    chunk_set found;
    if (!copy || !read_chunks(file, *copy, picture, picture.count(), found)) return 1;
    // The blocks that were not read still hold what copy_machine captured a moment ago, so putting
    // them all back changes the picture alone. The add-on is not restored.
    state_restore(copy->console, false);
    return 0;
}
