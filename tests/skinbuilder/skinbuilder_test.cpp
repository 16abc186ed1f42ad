/*
 * Runs the skin builder as a shell command in a temporary folder and checks its exit code, its
 * printed lines and the `skin.vrx` it leaves. A test puts a profile and pictures beside the
 * program, calls `run` or `expect_failure`, and reads the result back with `skin`. The expected
 * offsets rest on a 548-byte head, then 52 bytes for each button, then the pictures' data.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct SkinBuilder : testing::Test, TempFolder {
    // The program reports its own folder as the place of `skin.ini`, so a copy of it has to stand
    // in the test's folder.
    void SetUp() override { fs::copy(program_path("mallek"), path); }

    outcome run(const std::string& before = "") const { return run_command(before + *this / "mallek"); }
    Bytes skin() const { return read_file(path / "skin.vrx"); }

    void expect_failure(const std::string& last_line, const std::string& before = "") const {
        const outcome result = run(before);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(result.output.ends_with(last_line + "\n")) << result.output;
    }
};

TEST_F(SkinBuilder, ItEchoesAProfileAndLaysItOut) {
    fs::copy(SOURCE_FOLDER "/tests/skinbuilder/awkward.ini", path / "skin.ini");
    with("a.png", Bytes(100, 'a'));
    with("b.png", Bytes(32, 'b'));
    std::string middle_actions;
    for (int i = 2; i <= 11; ++i) middle_actions += "action " + std::to_string(i) + ": 0\n";

    const outcome result = run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "exefolder: " + *this / "" + "\ninifile: " + *this / "skin.ini" +
                                 "\nmain\nname: Caf\xE9 au lait\nlandscape: 31\nalpha: 255\nbuttons: "
                                 "3\ngame: -5,7,70000,0\ntouch: 0,0,0,0\nbg: 0,0\nbg: a.png\na.png load\n"
                                 "> 1\nactions: 15\naction 1: 1\n" +
                                 middle_actions +
                                 "action 12: 12\ntype: 3\npercycle: 1\nkey: BEEF\nx: -2\ny: 0\n"
                                 "press: b.png\nb.png load\nunpress: missing.png\nCan't load "
                                 "missing.png\ntouch: b.png\nb.png load\n"
                                 "> 2\nactions: -1\ntype: 2\npercycle: 1\nkey: 0\n"
                                 "> 3\nactions: 0\ntype: 0\npercycle: 1\nkey: 0\nskin.vrx builded!\n");

    // Numbers are cut to their field: -5 reads back as 0xFFFB and 70000 as 70000 - 65536 = 4464.
    // The action count is clamped instead, 15 to 12 and -1 to 0. Name characters take two bytes
    // each and are sign-extended, so 0xE9 becomes 0xFFE9.
    const Bytes file = skin();
    const struct {
        size_t offset, size;
        u32 value;
    } fields[] = {
        {0, 2, 'C'},      {6, 2, 0xFFE9}, {24, 2, 0},    {512, 2, 31},     {514, 2, 255},    {516, 4, 3},
        {520, 2, 0xFFFB}, {524, 2, 4464}, {540, 4, 100}, {544, 4, 0},      {548, 4, 3},      {552, 2, 12},
        {554, 2, 1},      {556, 1, 1},    {567, 1, 12},  {568, 4, 0xBEEF}, {572, 2, 0xFFFE}, {576, 4, 32},
        {580, 4, 112},    {584, 4, 0},    {588, 4, 0},   {596, 4, 144},    {600, 4, 2},      {604, 2, 0},
        {624, 4, 0},      {628, 4, 0},
    };
    for (const auto& field : fields)
        EXPECT_EQ(number_at(file, field.offset, field.size), field.value) << field.offset;
    // The 100 bytes of a.png are padded to 112, a multiple of 16. b.png is stored twice, for press
    // and touch, at 112 and 144.
    EXPECT_EQ(file.substr(548 + 3 * 52), Bytes(100, 'a') + Bytes(12, 0) + Bytes(64, 'b'));
}

TEST_F(SkinBuilder, TheExampleLacksNothing) {
    fs::copy(SOURCE_FOLDER "/skinbuilder/example", path);
    const outcome result = run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output.find("Can't"), Bytes::npos);
    EXPECT_EQ(skin().substr(548 + 3 * 52, 4), "\x89PNG");
}

TEST_F(SkinBuilder, APictureBeyondTheOffsetsIsOnlyReported) {
    // One byte more than a signed 32-bit number can hold.
    fs::resize_file(with("huge.png", ""), 0x80000000);
    with("skin.ini", "[main]\nbg=huge.png\nname=" + Bytes(300, 'n'));
    EXPECT_TRUE(run().output.ends_with("Background png is empty\nskin.vrx builded!\n"));
    EXPECT_EQ(skin().size(), 548U);
    EXPECT_EQ(number_at(skin(), 508), u32{'n'}); // the name's last character is 0
}

TEST_F(SkinBuilder, AFailureLeavesTheEarlierSkin) {
    with("skin.vrx", "earlier");
    expect_failure("Can't open file skin.ini");
    for (const std::string buttons : {"-1", "65536"}) {
        with("skin.ini", "[main]\nbuttons=" + buttons);
        expect_failure("Can't alloc memory");
    }
    with("skin.ini", "[main]\nbuttons=100");
    // A hundred buttons need 548 + 5200 bytes, more than the one block that `ulimit` allows.
    // Ignoring XFSZ turns the signal that would kill the program into a failed write, which it can
    // report.
    expect_failure("skin.vrx no access to create!", "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(skin(), "earlier");
    // The program, `skin.ini` and the earlier skin: the failed write left no partial file behind.
    EXPECT_EQ(file_count(), 3U);
}

} // namespace
