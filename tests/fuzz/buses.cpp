// The input as reads and writes on the buses of all three processors, with frames, resets and changes of
// options between them. Random programs rarely reach a chip; this does nothing else.
#include "core/console.h"
#include "core/frame.h"
#include "core/z80_bus.h"
#include "sound/driver.h"
#include "tests/fuzz/target.h"
#include "video/render.h"

namespace {

// A byte is added to each place, so those ending in 80 reach across a boundary: 0x03FF80 covers up
// to 0x04007F.
constexpr u32 main_places[] = {0x000000, 0x020000, 0x03FF80, 0x200000, 0x220000, 0x23FF80, 0x300000,
                               0x30FE00, 0x380000, 0x390000, 0x3A0000, 0x400000, 0x600000, 0x7FFF00,
                               0xA00000, 0xA04000, 0xA06000, 0xA10000, 0xA11100, 0xA11200, 0xA12000,
                               0xA13000, 0xA15000, 0xC00000, 0xFFFF80};
constexpr u32 sub_places[] = {0x000000, 0x07FF80, 0x0BFF80, 0x0DFF80, 0xFE3F80,
                              0xFF0000, 0xFF2000, 0xFF8000, 0xFF8040, 0xFF8180};
constexpr u32 z80_places[] = {0x0000, 0x3F80, 0x6000, 0x7F00, 0x8000, 0x9100, 0x9200};

// The values read are dropped, since the read itself is what may upset a chip. Nothing keeps the
// address even for words and longs.
void access(Script& script, const m68k_bus& bus, u32 place) {
    const u32 address = place + script.take(1);
    switch (script.take(1) % 6) {
    case 0: bus.read8(address); return;
    case 1: bus.read16(address); return;
    case 2: bus.read32(address); return;
    case 3: return bus.write8(address, script.take(1));
    case 4: return bus.write16(address, script.take(2));
    default: return bus.write32(address, script.take(4));
    }
}

void write_z80(Script& script, u32 address) { bus_z80_write8(low_word(address), script.take(1)); }

void change_set_up(Script& script) {
    emu_options = script.take(3);
    core_region_override = script.take(1) % 16;
    draw_set_color_format(static_cast<ColorFormat>(script.take(1) % 4));
    sound_rate = script.pick({44100, 22050, 11025, 8000, 32000});
    // Makes the sound side follow the rate that was just picked.
    sound_rerate(true);
}

void act(Script& script) {
    switch (script.take(1) % 12) {
    case 0: return access(script, m68k_main_cpu, script.pick(main_places));
    case 1: return core_has_mega_cd() ? access(script, m68k_sub_cpu, script.pick(sub_places)) : void();
    case 2: bus_z80_read8(low_word(script.take(2))); return;
    case 3: return write_z80(script, script.pick(z80_places) + script.take(1));
    // The first write picks a register of the FM chip and the second gives its value. As a pair
    // they reach a register far more often than single random writes would. The next case does the
    // same for the other half of the chip.
    case 4: write_z80(script, 0x4000); return write_z80(script, 0x4001);
    case 5: write_z80(script, 0x4002); return write_z80(script, 0x4003);
    case 6: return write_z80(script, 0x7F11);
    // The remainder keeps the word between 0x8000 and 0x97FF, which the VDP takes as writes to its
    // registers 0 to 23.
    case 7: return m68k_main_cpu.write16(0xC00004, 0x8000 | script.take(2) % 0x1800);
    case 8: return m68k_main_cpu.write32(0xC00004, script.take(4));
    case 9: return m68k_main_cpu.write32(0xC00000, script.take(4));
    case 10:
        // Both arms of the conditional must be void, hence the void() for a console without a Mega
        // CD.
        return core_has_mega_cd() ? m68k_sub_cpu.write16(0xFF8058 + script.take(1) % 16, script.take(2))
                                  : void();
    default: return change_set_up(script);
    }
}

// So that there is something to draw, play and run wherever the input points a chip.
void fill_with_noise(u32 seed) {
    // The upper half is used because the low bits of such a generator repeat after a short period.
    // The same seed gives the same noise, so an input can be replayed.
    for (u16& word : Nalo.vram.cells) word = high_word(seed = seed * 1664525 + 1013904223);
    // The Z80's memory is the smaller one and takes the start of the same noise.
    std::memcpy(Nalo.zram.data(), Nalo.vram.data(), sizeof Nalo.zram);
    for (u32 i = 0; core_has_mega_cd() && i < 0x800; ++i)
        m68k_sub_cpu.write16(0x080000 + 2 * i, Nalo.vram[i]);
}

} // namespace

void fuzz(Rig& rig, const Bytes& input) {
    // Static, so the images are built once and not for each input.
    static const Image images[] = {Image{}, Image{0x100000}, Image{}.text(0x150, "MICRO MACHINES II"),
                                   Image::mega_cd(), Image::svp()};
    Script script{input};
    // An earlier input may have changed the region, and this one must not depend on it.
    core_region_override = 0;
    rig.insert(images[script.take(1) % std::size(images)]);
    fill_with_noise(script.take(2));

    for (int frame = 0; frame < 4 && !script.ended(); ++frame) {
        // One byte sets the number of actions, so a frame has at most 255, and fewer if the input
        // runs out.
        for (u32 actions = script.take(1); actions > 0 && !script.ended(); --actions) act(script);
        rig.run(1, script.take(2));
        const u32 between = script.take(1);
        if (between == 1) core_reset(Reset::soft);
        // A state that was just saved must load again; a refusal is a bug and ends the run.
        if (between == 2 && !rig.load(rig.save())) std::abort();
        if (between == 3) core_frame_draw_only();
    }
}
