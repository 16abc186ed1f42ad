/*
 * Plays the FM and PSG chips through their ports and measures the samples that come out: pitch,
 * level, or the strength of one frequency. Most tests prepare a channel with `set_voice`, key it
 * on through register 0x28, and let `listen` run some frames and wrap `sound` in a `Wave`. Others
 * go beneath that and call the line step, the tables or the mixers directly. A new `sound_rate` or
 * stereo option is followed by `sound_rerate` before the notes are written.
 */
#include "sound/driver.h"
#include "sound/mixer.h"
#include "sound/ym_state.h"
#include "tests/support/fixture.h"
#include "tests/support/measure.h"

namespace {

// The registers run OP1, OP3, OP2, OP4, so an operator's number cannot be turned into its offset
// by multiplying.
enum : u32 { op1 = 0, op3 = 4, op2 = 8, op4 = 12 }; // their registers' offsets

struct Sound : Console {
    // Four plain sines at once, of which only OP4 is heard. `channel` is its registers' offset.
    static void set_voice(u32 channel = 0) {
        for (const u32 op : {op1, op2, op3, op4}) {
            write_fm(0x30 + channel + op, 1);
            // The level is an attenuation: 0 is loudest, and 127 mutes the three that are not to
            // be heard.
            write_fm(0x40 + channel + op, op == op4 ? 0 : 127);
            write_fm(0x50 + channel + op, 31);
            write_fm(0x80 + channel + op, 0x0F);
        }
        write_fm(0xB0 + channel, 7);
        // Block 4, F-number 1083. The high byte goes first, because the chip takes it over only
        // when the low byte is written.
        write_fm(0xA4 + channel, 4 << 3 | 1083 >> 8);
        write_fm(0xA0 + channel, low_byte(1083));
    }

    // The pitch `set_voice` gives: block 4 divides by 2^(21 - 4). With the NTSC clock, 1083 *
    // 7670454 / 144 / 131072 is about 440.13 Hz, the value of `a4`.
    static constexpr double fm_pitch(double clock) { return 1083 * clock / 144 / (1 << 17); }
    static constexpr double a4 = 440.13;

    static void write_psg(std::initializer_list<u8> bytes) {
        for (const u8 byte : bytes) write8(0xC00011, byte);
    }

    // `side` is 0 for the left and 1 for the right; it matters only in stereo.
    Wave listen(int frames = 10, size_t side = 0) {
        run(frames);
        return Wave{sound, side, static_cast<double>(sound_rate)};
    }
};

TEST_F(Sound, PitchFollowsTheClockInEveryRegionAndAtEveryRate) {
    for (const auto& [region, clock] : {std::pair{"U", 53693175.0}, {"E", 53203424.0}}) {
        for (const s32 rate : {44100, 22050, 11025}) {
            insert(Image{}.text(0x1F0, region));
            sound_rate = rate;
            sound_rerate(false);
            // Tone count 0xFE: the low four bits 0xE come first, then the high six, 0x0F. 0x90
            // sets full volume. 3579545 / 32 / 254 is about 440 Hz.
            write_psg({0x8E, 0x0F, 0x90});
            EXPECT_NEAR(listen(30).pitch() / (clock / 15 / 32 / 254), 1, 0.005);
            // Mutes the tone, so that the FM voice is measured alone.
            write_psg({0x9F});
            set_voice();
            write_fm(0x28, 0xF0);
            EXPECT_NEAR(listen(30).pitch() / fm_pitch(clock / 7), 1, 0.005);
        }
    }
}

TEST_F(Sound, ALevelStepIsItsDecibels) {
    write_psg({0x8E, 0x0F, 0x90});
    const double psg = listen().level();
    // Attenuation 3, at 2 dB a step.
    write_psg({0x93});
    EXPECT_NEAR(decibels(listen().level() / psg), -6, 0.1);

    write_psg({0x9F});
    set_voice();
    write_fm(0x28, 0xF0);
    EXPECT_NEAR(listen().at(a4), 8168, 40);
    // 16 steps of 0.75 dB make 12 dB, a quarter of the amplitude.
    write_fm(0x40 + op4, 16);
    EXPECT_NEAR(decibels(listen().at(a4) / 8168), -12, 0.1);
}

TEST_F(Sound, AnEnvelopeDecaysToItsSustainAndDiesAwayWhenReleased) {
    set_voice();
    write_fm(0x60 + op4, 20);
    // The high digit is the sustain level, 4 steps of 3 dB; the low digit is release rate 7, slow
    // enough to be caught halfway.
    write_fm(0x80 + op4, 0x47); // 12 dB down
    write_fm(0x28, 0xF0);
    run(10);
    const double sustained = listen().at(a4);
    EXPECT_NEAR(decibels(sustained / 8168), -12, 0.3);
    write_fm(0x28, 0x00);
    const double releasing = listen().at(a4);
    EXPECT_TRUE(releasing > 20 && releasing < sustained / 2) << releasing;
    run(60);
    EXPECT_EQ(listen().level(), 0);
}

TEST_F(Sound, AChannelPannedLeftLeavesTheRightSilent) {
    // Offset 0x100 selects the chip's second part, so this is channel 5, which register 0x28 knows
    // by the code 5.
    set_voice(0x101);
    write_fm(0x1B5, 0x80);
    write_fm(0x28, 0xF5);
    EXPECT_GT(listen(5, 0).level(), 5000);
    EXPECT_EQ(listen(5, 1).level(), 0);

    write_fm(0x1B5, 0x00); // to neither speaker: silent in stereo, and heard all the same in mono
    EXPECT_EQ(listen(5).level(), 0);
    clear_bits(emu_options, emu_opt_stereo);
    sound_rerate(false);
    set_voice(0x101);
    write_fm(0x1B5, 0x00);
    write_fm(0x28, 0xF5);
    EXPECT_GT(listen(5).level(), 5000);
}

TEST_F(Sound, DataForTheOtherPartIsDropped) {
    set_voice();
    write8(0xA04000, 0x28);
    // The address was latched through the first part's port, so data at the second part's port
    // must not reach it. The same byte at 0xA04001 then keys the note without a new address.
    write8(0xA04003, 0xF0);
    EXPECT_EQ(listen().level(), 0);
    write8(0xA04001, 0xF0);
    EXPECT_GT(listen().level(), 5000);
}

TEST_F(Sound, EachAlgorithmHasItsCarriersAndModulators) {
    // Bit 0 of `carriers` stands for OP4 and bit 3 for OP1, as in `play`. 0b0101 thus means that
    // OP2 and OP4 are heard.
    const struct {
        u32 carriers;
        bool op1_modulates_op4;
        bool op3_modulates_op4;
    } algorithms[] = {
        {0b0001, false, true}, {0b0001, false, true}, {0b0001, true, true},   {0b0001, false, true},
        {0b0101, false, true}, {0b0111, true, false}, {0b0111, false, false}, {0b1111, false, false},
    };
    set_voice();
    const auto play = [&](u32 heard) { // a bit for each operator, OP1 the highest
        // Goes from OP4 to OP1 while `exchange` hands out the lowest bit and shifts the rest down.
        // Level 24 is 18 dB below full, and 127 is silent.
        for (const u32 op : {op4, op3, op2, op1})
            write_fm(0x40 + op, std::exchange(heard, heard >> 1) & 1 ? 24 : 127);
        write_fm(0x28, 0xF0);
        return listen(4);
    };
    for (u32 number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        write_fm(0xB0, number);
        for (u32 op = 0; op < 4; ++op)
            EXPECT_EQ(play(1 << op).level() > 100, bit(algorithms[number].carriers, op));
        // All operators share one pitch, and a plain sine has nothing at three times its
        // frequency. Strength there means that one operator modulates the other.
        EXPECT_EQ(play(0b1001).at(3 * a4) > 100, algorithms[number].op1_modulates_op4);
        EXPECT_EQ(play(0b0011).at(3 * a4) > 100, algorithms[number].op3_modulates_op4);
    }
    write_fm(0xB0, 7 << 3 | 7); // feedback gives OP1 alone overtones
    EXPECT_GT(play(0b1000).at(2 * a4), 100);
}

TEST_F(Sound, TheLfoMovesLevelAndPitch) {
    set_voice();
    // Switches the LFO on at its slowest rate, near 4 Hz, so the 32 frames below hold about two of
    // its cycles.
    write_fm(0x22, 0x08);
    // Bit 7 lets the LFO move this operator's level; without it only the pitch would swing.
    write_fm(0x60 + op4, 0x80);
    // Both speakers, with the deepest level and pitch swings: 11.8 dB, and 80 cents either way,
    // which makes the range of 160.
    write_fm(0xB4, 0xF7);
    write_fm(0x28, 0xF0);
    std::vector<double> levels;
    std::vector<double> pitches;
    for (int frame = 0; frame < 32; ++frame) {
        const Wave wave = listen(1);
        levels.push_back(decibels(wave.level()));
        pitches.push_back(1200 * std::log2(wave.pitch()));
    }
    const auto range = [](const auto& all) {
        return *std::max_element(all.begin(), all.end()) - *std::min_element(all.begin(), all.end());
    };
    EXPECT_NEAR(range(levels), 11.8, 1);  // decibels
    EXPECT_NEAR(range(pitches), 160, 15); // cents
}

TEST_F(Sound, Channel3CanGiveEachOperatorItsOwnPitch) {
    set_voice(2);
    write_fm(0x27, 0x40);
    // Algorithm 7 makes OP1 a carrier too, so lifting its mute makes it heard beside OP4.
    write_fm(0x42 + op1, 0);
    // OP1's own pitch in this mode: the same F-number one block higher, an octave above OP4, which
    // keeps the channel's pitch.
    write_fm(0xAD, 5 << 3 | 1083 >> 8);
    write_fm(0xA9, low_byte(1083));
    write_fm(0x28, 0xF2);
    const Wave wave = listen();
    EXPECT_GT(std::min(wave.at(a4), wave.at(2 * a4)), 8000);
}

TEST_F(Sound, ANewKeyScalingDoesNotLoseTheAttackRate) {
    set_voice();
    write_fm(0x50 + op4, 0);
    write_fm(0xA4, 3); // so low that key scaling adds nothing either way
    write_fm(0xA0, 0);
    // F-number 0x300 in block 0 is about 19.5 Hz; the multiple 15 lifts it to some 293 Hz.
    write_fm(0x30 + op4, 15);
    run(1);
    // Changes key scaling from 0 to 1 and attack rate from 0 to 31 in one write. If the rate were
    // taken over only when the scaling's effect changes, the note would never rise.
    write_fm(0x50 + op4, 0x5F);
    write_fm(0x28, 0xF0);
    EXPECT_GT(listen().level(), 5000);
}

TEST_F(Sound, ANoteHeldAtALoadCanBeKeyedAgain) {
    set_voice();
    // Saved before the key goes down, so the load releases a held note. The next key-on then has
    // to count as a new press.
    const Bytes state = save();
    write_fm(0x28, 0xF0);
    ASSERT_TRUE(load(state));
    EXPECT_EQ(listen().level(), 0);
    write_fm(0x28, 0xF0);
    EXPECT_NEAR(listen().pitch(), a4, 2);
}

// At the NTSC clock and 44100 Hz, the chip makes 1.2078675 of its samples in one of ours.
TEST_F(Sound, TheTablesFollowTheChipsClockAndItsLogarithms) {
    ym_set_prescaler(7670442, 44100);
    // 1.2078675 * 65536, rounded down; the next value is 1.2078675 * 2048, rounded down likewise.
    EXPECT_EQ(eg_timer_add, 79158U);
    EXPECT_EQ(ym_pitch_of(7 << 12 | 1).fc, 2473U); // F-number 1 in the top block
    EXPECT_EQ(lfo_freq[0], 375271U);

    // An operator at level 0 peaks at 8168, and every 64 levels (6 dB) halve that. Place 85 of the quarter
    // wave lies 255 levels down, where the output is half of 8192; place 128, near 45 degrees, lies 127
    // levels down, about half a halving; place 0 lies 2137 levels down.
    const struct {
        s32 level;
        u32 place;
        s16 output;
    } outputs[] = {
        {0, 255, 8168}, {0, 254, 8168}, {64, 255, 4084}, {128, 255, 2042},
        {0, 85, 4096},  {0, 128, 5792}, {0, 133, 5968},  {0, 0, 25},
    };
    for (const auto& [level, place, output] : outputs)
        EXPECT_EQ(ym_op_tab[level / 2][place], output) << "level " << level << ", place " << place;
}

TEST_F(Sound, ATimerFiresAfterItsPeriod) {
    // A count of timer A is 18/64 of a line and one of timer B 16 times that. 0xFE leaves B 256 -
    // 254 = 2 counts: 2 * 288 / 64 = 9 lines. 0x3FF leaves A one count, less than a line, and the
    // flag still shows after one.
    const struct {
        bool b;
        u32 value;
        int lines;
    } cases[] = {
        {false, 0, 1024 * 18 / 64},
        {false, 0x3C0, 64 * 18 / 64},
        {false, 0x3FF, 1},
        {true, 0, 256 * 288 / 64},
        {true, 0xFE, 9},
    };
    for (const auto& c : cases) {
        insert();
        if (c.b) {
            write_fm(0x26, c.value);
        } else {
            // Timer A has ten bits: the high eight here, the low two in the next register.
            write_fm(0x24, c.value >> 2);
            write_fm(0x25, c.value & 3);
        }
        // Starts the timer and lets it raise its flag. The loop's limit of 2000 lines ends a wait
        // for a flag that never comes.
        write_fm(0x27, c.b ? 0x0A : 0x05);
        int lines = 0;
        for (; read8(0xA04001) == 0 && lines < 2000; ++lines) sound_line_step(0);
        EXPECT_EQ(lines, c.lines);
        // Clears both flags and, with the run bits at 0, stops both timers.
        write_fm(0x27, 0x30);
        EXPECT_EQ(read8(0xA04001), 0U);
    }

    // A period shorter than a line still fires once a line, for as long as the timer runs.
    insert();
    write_fm(0x24, 0xFF);
    write_fm(0x25, 0x03);
    write_fm(0x27, 0x15);
    int fired = 0;
    for (int line = 0; line < 5000; ++line) {
        sound_line_step(0);
        fired += read8(0xA04001) == 1;
        // 0x15 clears A's flag and keeps the timer running, so each line has to raise the flag
        // afresh.
        write_fm(0x27, 0x15);
    }
    EXPECT_EQ(fired, 5000);
}

TEST_F(Sound, TheDacFillsEverySampleAndSilencesChannel6) {
    for (const auto& [rate, stereo, length] :
         {std::tuple{44100, true, 2 * 735}, {22050, false, 367}, {11025, false, 183}}) {
        insert();
        sound_rate = rate;
        assign_bits(emu_options, emu_opt_stereo, stereo);
        sound_rerate(false);
        set_voice(0x102);
        write_fm(0x28, 0xF6);
        write_fm(0x2B, 0x80);
        write_fm(0x2A, 0xFF);
        run(1);
        // `sound` holds the latest run alone: one frame, with the DAC on since before it began.
        // 0xFF gives (255 - 128) * 64 in every place.
        run(1);
        EXPECT_EQ(sound, std::vector<s16>(length, 127 * 64));
    }
}

// The buffer runs from line 225 of one frame to line 224 of the next, and the first half of it is done at
// a line near the middle of the frame.
TEST_F(Sound, EachLineWritesItsDacSamplesAtItsShareOfTheFrame) {
    const struct {
        const char* region;
        s32 rate;
        s32 line, first, count;
    } cases[] = {
        {"U", 44100, 225, 0, 3},  {"U", 44100, 93, 365, 3},  {"U", 44100, 224, 733, 2},
        {"E", 44100, 68, 439, 3}, {"E", 44100, 224, 880, 2}, {"U", 22050, 224, 366, 2},
        {"U", 11025, 225, 0, 1},  {"U", 11025, 224, 183, 1}, {"E", 22050, 224, 440, 1},
    };
    // One place more than the longest frame, so the check just past the last line's samples stays
    // inside.
    std::array<s16, sound_longest_frame + 1> buffer{};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region << " " << c.rate << " line " << c.line);
        insert(Image{}.text(0x1F0, c.region));
        clear_bits(emu_options, emu_opt_stereo);
        sound_rate = c.rate;
        sound_rerate(false);
        // DAC output is a multiple of 64, so a 1 marks a place that nothing has written.
        buffer.fill(1);
        sound_out = buffer.data();
        write_fm(0x2B, 0x80);
        const s32 lines = Nalo.m.pal ? pal_lines : ntsc_lines;
        for (s32 n = 0; n < lines; ++n) {
            const s32 line = (225 + n) % lines;
            write_fm(0x2A, line & 0xFF);
            sound_line_step(line);
        }
        sound_out = nullptr;

        const s16 sample = static_cast<s16>(((c.line & 0xFF) - 128) * 64);
        for (s32 i = c.first; i < c.first + c.count; ++i) EXPECT_EQ(buffer[i], sample) << i;
        if (c.first > 0) {
            EXPECT_NE(buffer[c.first - 1], sample);
        }
        EXPECT_NE(buffer[c.first + c.count], sample);
    }
}

TEST_F(Sound, TheNoiseIsPeriodicOrWhite) {
    write_psg({0xE0, 0xF0});
    // The periodic noise gives one pulse in 15 steps at the fastest rate: 3579545 / 512 / 15,
    // about 466 Hz.
    constexpr double pulses = 3579545.0 / 512 / 15;
    const Wave fastest = listen(30);
    const double periodic = fastest.at(pulses);
    EXPECT_LT(fastest.at(pulses / 2), periodic / 10);
    // White noise at the same rate spreads its strength, so the pulse frequency no longer stands
    // out.
    write_psg({0xE4});
    const Wave white = listen(30);
    EXPECT_GT(white.level(), 2500);
    EXPECT_LT(white.at(pulses), periodic / 3);

    write_psg({0xC0, 0x02, 0xE3}); // its steps twice as long as the third tone's half waves, of 32 counts
    const Wave following = listen(30);
    EXPECT_GT(following.at(pulses / 2), periodic / 2);
}

TEST_F(Sound, ADataByteBringsAToneItsHighBits) {
    // Low bits 0xF and high bits 0x3F make 0x3FF. The lone byte 0x01 below replaces just the high
    // six, which gives 0x1F.
    write_psg({0x90, 0x8F, 0x3F});
    EXPECT_NEAR(listen(30).pitch() / (3579545.0 / 32 / 0x3FF), 1, 0.005);
    write_psg({0x01}); // the low four bits stay
    EXPECT_NEAR(listen(30).pitch() / (3579545.0 / 32 / 0x1F), 1, 0.005);
}

TEST_F(Sound, TheMixersSaturate) {
    std::array<s16, 4> out = {30000, 1, -30000, 1};
    std::array<s32, 4> mix = {5000, -5000, 5000, -5000};
    mix_32_to_16_stereo(out.data(), mix.data(), 2);
    // The left place holds a mono sample that goes to both sides, and the 1 beside it is ignored:
    // 30000 + 5000 is clamped to 32767, and 30000 - 5000 is 25000.
    EXPECT_EQ(out, (std::array<s16, 4>{32767, 25000, -25000, -32768}));

    const std::array<s16, 6> source = {2, 4, 99, 99, -6, 8};
    // Adds half of every second stereo pair: 5000 + 2 / 2 = 5001 and 5000 - 6 / 2 = 4997, with the
    // 99s passed over.
    mix_16_to_32_half_step2(mix.data(), source.data(), 4);
    EXPECT_EQ(mix, (std::array{5001, -4998, 4997, -4996}));
}

} // namespace
