/*
 * Moves the machine to or from a file through one console_blocks on the heap, after a fixed
 * header. Writing captures the machine and stores as many blocks as the enabled chips call for.
 * Reading captures it too, overlays what the file holds, checks the length and only then restores.
 * A Mega CD state takes its own route. Packing and restoring belong between slices, as a context's
 * `pc` and `sr` are current only then.
 */
#include "core/save_state.h"

#include "core/processors.h"
#include "core/z80_bus.h"
#include "mcd/mcd.h"
#include "sound/driver.h"
#include "video/vdp.h"

#include <memory>
#include <new>

namespace {

struct state_header {
    std::array<char, 8> magic = {'N', 'a', 'l', 'o'};
    u32 version = state_version;
    u32 contents = 0x21;
    std::array<u8, 16> reserved = {};
};
static_assert(sizeof(state_header) == 32);

constexpr u32 z80_magic = make_word('k', 'V');

z80_save_block z80if_pack() { return {z80_magic, z80_get_reg(z80_cpu, z80_reg_pc), z80_cpu, {}}; }

// Without the magic the block's registers are ignored, and the Z80 starts afresh with an interrupt
// pulse.
void z80if_unpack(const z80_save_block& block) {
    if (block.magic != z80_magic) {
        z80if_reset();
        return z80if_interrupt();
    }
    z80_load_registers(z80_cpu, block.registers);
    z80_set_reg(z80_cpu, z80_reg_pc, block.pc);
}

// The file's values are forced into range: a caught-up bit without z80_runs becomes 0, and so does
// a scanline at or past the frame's end.
void load_misc(const misc_state& saved) {
    misc_state& m = Nalo.m = saved;
    m.pal = m.pal != 0;
    m.z80Run = m.z80Run & z80_runs ? m.z80Run & (z80_runs | z80_caught_up) : 0;
    m.z80_bank &= z80_bank_mask;
    if (m.scanline < no_scanline || m.scanline >= core_frame_lines()) m.scanline = 0;
}

// Returns the number of bytes moved.
size_t state_chunk(void* block, size_t size, std::FILE* file, int flags) {
    return flags & state_write ? areaWrite(block, 1, size, file) : areaRead(block, 1, size, file);
}

// The optional blocks have a fixed order, so a later chip brings the earlier ones along: with FM
// alone enabled, the file still holds the Z80 and the PSG.
size_t expected_size() {
    if (state_has_fm()) return sizeof(console_blocks);
    if (state_has_psg()) return offsetof(console_blocks, fm);
    return state_has_z80() ? offsetof(console_blocks, psg) : offsetof(console_blocks, cpu_z80);
}

// A file that stops at a block's edge is accepted even if it was written with fewer chips enabled.
bool ends_between_optional_blocks(size_t size) {
    return size == offsetof(console_blocks, cpu_z80) || size == offsetof(console_blocks, psg) ||
           size == offsetof(console_blocks, fm) || size == sizeof(console_blocks);
}

bool state_chunks(int flags, std::FILE* file) {
    const std::unique_ptr<console_blocks> blocks{new (std::nothrow) console_blocks};
    if (!blocks) return false;
    if (flags & state_write) Nalo.m.scanline = 0;
    // When reading, this gives the blocks that a shorter file leaves out the machine's present
    // contents, where they would otherwise be uninitialised.
    state_capture(*blocks);

    const size_t moved = state_chunk(blocks.get(), expected_size(), file, flags);
    if (flags & state_write) return moved == expected_size();
    if (!ends_between_optional_blocks(moved) || std::ferror(file)) return false;

    state_restore(*blocks, state_has_fm());
    // The file had no Z80 block, and the captured registers do not belong to the RAM just loaded.
    if (state_has_z80() && moved == offsetof(console_blocks, cpu_z80)) z80if_reset();
    return true;
}

bool move_mega_drive_state(int flags, std::FILE* file) {
    state_header header;
    if (state_chunk(&header, sizeof header, file, flags) != sizeof header) return false;
    if (header.magic != state_header{}.magic) return false;
    return !(flags & state_with_machine) || state_chunks(flags, file);
}

} // namespace

int state_save_load(int flags, std::FILE* file) {
    const bool writing = flags & state_write;
    if (!writing && !(flags & state_read)) return 0;
    const int result = core_has_mega_cd() ? (writing ? NaloCdSaveState(file) : NaloCdLoadState(file))
                                          : !move_mega_drive_state(flags, file);
    // Flushing brings out write errors that the stream's buffer still hides.
    return result != 0 || (writing && std::fflush(file) != 0);
}

m68k_save_block state_pack_m68k(const m68k_context& cpu) {
    const bool stopped = cpu.state_bits & m68k_state_stopped;
    return {cpu.regs, cpu.pc, cpu.sr, cpu.inactive_sp, cpu.irql, stopped, {}};
}

void state_unpack_m68k(const m68k_save_block& block, m68k_context& cpu) {
    cpu.regs = block.regs;
    cpu.pc = block.pc;
    cpu.sr = block.sr & m68k_sr_defined;
    cpu.inactive_sp = block.inactive_sp;
    cpu.irql = block.irql <= 7 ? block.irql : 0;
    assign_bits(cpu.state_bits, m68k_state_stopped, bit(block.stopped, 0));
}

void state_capture(console_blocks& blocks) {
    blocks.ram = Nalo.ram;
    blocks.vram = Nalo.vram;
    blocks.zram = Nalo.zram;
    blocks.cram = Nalo.cram;
    blocks.vsram = Nalo.vsram;
    blocks.cpu = state_pack_m68k(m68k_main_cpu);
    blocks.misc = Nalo.m;
    blocks.video = Nalo.video;
    blocks.cpu_z80 = z80if_pack();
    blocks.psg = *psg_save_ptr;
    blocks.fm = *ym_get_regs();
}

void state_restore(const console_blocks& blocks, bool rebuild_fm) {
    // Read before load_misc replaces it, or the comparison below could not see a change.
    const bool was_pal = Nalo.m.pal;
    Nalo.ram = blocks.ram;
    Nalo.vram = blocks.vram;
    Nalo.zram = blocks.zram;
    Nalo.cram = blocks.cram;
    Nalo.vsram = blocks.vsram;
    state_unpack_m68k(blocks.cpu, m68k_main_cpu);
    load_misc(blocks.misc);
    vdp_load_state(blocks.video);
    z80if_unpack(blocks.cpu_z80);

    if (Nalo.m.pal != was_pal) sound_rerate(true);
    psg_load_state(blocks.psg);
    *ym_get_regs() = blocks.fm;
    if (rebuild_fm) ym_restore();
}
