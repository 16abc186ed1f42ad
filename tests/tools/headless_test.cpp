/*
 * Runs the headless program as a process of its own and judges it by its exit code, its text and
 * the files it leaves. The fixture is itself a temporary folder, and `run` changes into it, so
 * relative names in the arguments stay inside. The test of failed saves calls the program directly
 * and gives full paths instead.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

struct Headless : testing::Test, TempFolder {
    outcome run(const std::string& arguments) const {
        return run_command("cd " + path.string() + " && " + program_path("durvane-headless") + " " +
                           arguments);
    }

    std::string picture_hash(const std::string& cartridge, const std::string& arguments) const {
        const std::string output = run(cartridge_path(cartridge) + " " + arguments).output;
        // Without the words in the output, find gives npos and substr throws, so a run that failed
        // early also fails the test.
        return output.substr(output.find("picture hash"), 30);
    }
};

TEST_F(Headless, ItWritesThePictureAndTheSound) {
    ASSERT_EQ(run(cartridge_path("demo") + " --frames 30 --picture a.png --sound a.wav").exit_code, 0);
    // The length is given because the text has zero bytes in it. After the chunk's name come the
    // width, 0x140 or 320, and the height, 0xE0 or 224.
    EXPECT_EQ(read_file(path / "a.png").substr(12, 12), Bytes("IHDR\0\0\x01\x40\0\0\0\xE0", 12));
    const Bytes wav = read_file(path / "a.wav");
    // A header of 44 bytes, then 735 samples a frame, which is 44100 / 60, with two bytes for each
    // of the two sides.
    EXPECT_EQ(wav.size(), 44U + 30 * 735 * 4);
    EXPECT_EQ(std::pair(number_at(wav, 24), number_at(wav, 40)), std::pair(44100U, 30U * 735 * 4));
}

TEST_F(Headless, ButtonsAreHeldUntilTheNextPress) {
    const auto with = [&](const std::string& presses) {
        return picture_hash("demo", "--frames 30 " + presses);
    };
    EXPECT_NE(with("--press 20:right,b"), with(""));
    EXPECT_NE(with("--press 20:right,b"), with("--press 20:right,b --press 25:"));
    // The later of two presses on one frame counts, so here nothing is held.
    EXPECT_EQ(with("--press 20:a --press 20:"), with(""));
}

TEST_F(Headless, AMistakeGetsOneLineAndAFailure) {
    const std::string demo = cartridge_path("demo") + " ";
    const std::string frame = demo + "--frames 1 ";
    // Lets one of the rows below name a file that exists but holds nothing.
    with("empty", "");
    // The rows fail at different stages, from reading the arguments to writing the results:
    // /dev/full, for one, can be opened but takes no data.
    for (const std::string& arguments :
         {demo, demo + "--frames", demo + "--frames -1", frame + "--press 1:q", frame + "--press a",
          frame + "--what", frame + "--load-state empty", frame + "--save-state .",
          frame + "--picture no/a.png", frame + "--sound /dev/full", Bytes{"missing --frames 1"},
          Bytes{"empty --frames 1"}}) {
        const outcome result = run(arguments);
        EXPECT_EQ(result.exit_code, 1) << arguments;
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << result.output;
    }
    EXPECT_EQ(run("--help").exit_code, 0);
}

TEST_F(Headless, AStateGoesOnWithTheSamePicturesInANewProcess) {
    const struct {
        const char* cartridge;
        int frames;
        // What bit 2 of one byte in the saved state must be, 0 or 4, so that the two rows of one
        // cartridge really save in different modes; -1 leaves out the check.
        int memory_mode;
    } cases[] = {{"demo", 50, -1}, {"mcd-demo", 40, 0}, {"mcd-demo", 100, 4}};
    for (const auto& c : cases) {
        const auto frames = [&](int more) { return "--frames " + std::to_string(c.frames + more); };
        picture_hash(c.cartridge, frames(0) + " --save-state state");
        if (c.memory_mode >= 0) {
            const Bytes state = read_file(path / "state");
            EXPECT_EQ(static_cast<int>(state[state.size() - 68839 + 8] & 4),
                      c.memory_mode); // in the gate array's chunk
        }
        // One frame shows what was restored at once, and 45 give a small difference time to reach
        // the picture.
        for (const int more : {1, 45}) {
            picture_hash(c.cartridge, frames(more) + " --picture straight.png");
            picture_hash(c.cartridge,
                         "--load-state state --frames " + std::to_string(more) + " --picture loaded.png");
            EXPECT_TRUE(read_file(path / "straight.png") == read_file(path / "loaded.png"))
                << c.cartridge << c.frames;
        }
    }
}

TEST_F(Headless, AFailedSaveLeavesTheEarlierFileAndNothingElse) {
    with("state", "earlier");
    const std::string save =
        program_path("durvane-headless") + " " + cartridge_path("demo") + " --frames 0 --save-state ";
    // With the signal ignored, a write past the limit fails with an error instead of ending the
    // process. A hundred blocks, of 512 or 1024 bytes depending on the shell, are too few for a
    // state of 140468 bytes.
    EXPECT_EQ(run_command("trap '' XFSZ; ulimit -f 100; " + save + *this / "state").exit_code, 1);
    EXPECT_EQ(run_command("mkfifo " + *this / "pipe" + "; " + save + *this / "pipe").exit_code, 1);
    EXPECT_EQ(read_file(path / "state"), "earlier");
    EXPECT_TRUE(std::filesystem::is_fifo(path / "pipe"));
    // Just `state` and `pipe`: a failed save may leave no half-written file beside them.
    EXPECT_EQ(file_count(), 2U);

    // The target is relative to the link's own folder. The size is then taken from `state` itself,
    // which would still have its 7 bytes if the save had replaced the link.
    std::filesystem::create_symlink("state", path / "link");
    EXPECT_EQ(run_command(save + *this / "link").exit_code, 0);
    EXPECT_EQ(std::filesystem::file_size(path / "state"), 140468U);
}

} // namespace
