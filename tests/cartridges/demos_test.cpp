// Our cartridges, whole. Each hash was taken after looking at the picture.
#include "core/console.h"
#include "core/pads.h"
#include "tests/support/allocations.h"
#include "tests/support/fixture.h"
#include "tests/support/measure.h"

#include <map>

namespace {

using Demos = Console;

TEST_F(Demos, ThePadSteersTheShip) {
    insert("demo");
    run(150);
    run(50, pad_right | pad_b);
    EXPECT_EQ(picture_hash, 0xA782E8390006CD04U);
    constexpr u16 nose_red = 0xC104;
    // Fifty frames with the pad held make 49 moves, or 98 pixels, which puts the nose at column
    // 182, row 100.
    EXPECT_EQ(pixel(56 + 2 * 49 + 28, 92 + 8), nose_red); // two pixels a frame, from the second on
}

TEST_F(Demos, AnInterleavedCopyRunsTheSame) {
    const Bytes plain = read_file(cartridge_path("demo"));
    Bytes interleaved(512, 'h');
    // Each block of 0x4000 bytes is stored as its odd bytes, then its even ones: i = 0 takes
    // plain[1], 0x2000 takes plain[0] and 0x2001 takes plain[2]. The image must be a whole number
    // of blocks, or the index runs past its end.
    for (size_t i = 0; i < plain.size(); ++i)
        interleaved += plain[i / 0x4000 * 0x4000 + i % 0x2000 * 2 + (i & 0x2000 ? 0 : 1)];

    insert("demo");
    run(30);
    const auto expected = std::pair{picture_hash, sound};
    ASSERT_TRUE(try_insert(interleaved));
    run(30);
    EXPECT_TRUE(std::pair(picture_hash, sound) == expected);
}

TEST_F(Demos, TheTuneBeginsWithAnAMinorChordAndADrum) {
    insert("demo");
    do run(1);
    while (Wave{sound}.level() == 0 && Nalo.m.frame_count < 60);
    run(8);
    const Wave first_step{sound};
    for (const double note : {110.0, 440.0, 659.0})
        EXPECT_GT(first_step.at(note), 400) << note; // bass, lead, SN76496
    // No note of the chord lies here, so noise spread over all frequencies cannot pass for one.
    EXPECT_LT(first_step.at(490), 100);
    EXPECT_GT(first_step.at(150), 200); // the drum, on its way down
}

TEST_F(Demos, TheMegaCdTurnsItsPictureAndRingsItsBell) {
    for (const bool lock_step : {true, false}) {
        insert("mcd-demo");
        assign_bits(emu_options, emu_opt_mcd_sync, lock_step);
        run(20);
        run(10);
        EXPECT_NEAR(Wave{sound}.pitch(), 440, 2.2);
        run(69);
        run(1);
        EXPECT_EQ(picture_hash, 0xD3D10D32F6FD68E1U);
    }
}

// The rule at the top of svp-demo_dsp.s.
u32 svp_colour(s32 x, s32 y, s32 t) {
    // A sine approximated by a quotient, 256 steps to the turn: at 64, arc is 4096 and the result
    // is 2 * 256 = 512, the peak. Bit 7 of the angle negates the second half.
    const auto wave = [](s32 angle) {
        const s32 arc = (angle & 127) * (128 - (angle & 127));
        return 2 * (4096 * arc / (81920 - 4 * arc)) * (angle & 128 ? -1 : 1);
    };
    const auto slow = [&](s32 i) { return wave(2 * i); };
    // The sum stays within 2^20 either way, so the shift leaves -16 to 16, and the mask wraps
    // that: -1 becomes 15, and 16 becomes 0.
    return ((2 * slow(x + t) * slow(y + t) + 2 * slow(2 * y - t) * wave(4 * (x - t))) >> 16) & 15;
}

TEST_F(Demos, TheSvpComputesItsPicture) {
    insert("svp-demo");
    for (const int frames : {40, 1}) {
        run(frames);
        // Read before the next frame is run, as that frame is the one expected to show the picture
        // for this t.
        const auto t = static_cast<s32>(read16(0xFF0000));
        EXPECT_GT(t, 25); // a picture for every frame
        run(1);
        for (s32 i = 0; i < 192 * 112; ++i) {
            const u32 colour = svp_colour(i % 192, i / 192, t);
            // Colour 0 shows entry 0, the others entries 17 to 31. An entry of 0xEEE is expected
            // as the pixel 0xE71C.
            const u32 bgr = Nalo.cram[colour == 0 ? 0 : 16 + colour];
            ASSERT_EQ(pixel(64 + i % 192, 88 + i / 192),
                      bits(bgr, 3, 0) << 12 | bits(bgr, 7, 4) << 7 | bits(bgr, 11, 8) << 1)
                << i;
        }
        run(1); // so that the other half of DRAM is next
    }
}

TEST_F(Demos, NoCartridgeLeavesAnythingBehindForTheNext) {
    std::map<std::string, std::pair<u64, std::vector<s16>>> first_run;
    for (const char* name :
         {"demo", "svp-demo", "demo", "svp-demo", "mcd-demo", "demo", "stress", "mcd-demo", "stress"}) {
        insert(name);
        run(20);
        const auto result = std::pair{picture_hash, sound};
        // try_emplace keeps the result already stored under a name, so a first run is compared
        // with itself and each later one with the first.
        EXPECT_TRUE(first_run.try_emplace(name, result).first->second == result) << name;
    }
}

TEST_F(Demos, AFrameAllocatesNothing) {
    for (const char* name : {"demo", "stress", "mcd-demo", "svp-demo"}) {
        insert(name);
        run(2);
        // Room is set aside before the count starts, so that the growing sound buffer is not
        // counted.
        sound.reserve(sound.size() * 200);
        const size_t before = allocations_so_far();
        run(100, pad_right | pad_a);
        EXPECT_EQ(allocations_so_far() - before, 0U) << name;
    }
}

TEST_F(Demos, EachComesBackAfterASoftReset) {
    for (const char* name : {"demo", "svp-demo", "mcd-demo"}) {
        insert(name);
        run(30);
        run(1);
        const u64 expected = picture_hash;
        run(60);
        core_reset(Reset::soft);
        run(30);
        run(1);
        EXPECT_EQ(picture_hash, expected) << name;
    }
}

} // namespace
