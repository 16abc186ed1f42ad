#include "core/cheats.h"
#include "tests/support/fixture.h"

namespace {

using Cheats = Console;

TEST_F(Cheats, CodesDecode) {
    const struct {
        const char* text;
        u32 address;
        u16 data;
    } cases[] = {
        {"ABCDEFGH", 0x3244C7, 0x8200}, {"abcd-efgh", 0x3244C7, 0x8200}, {"BAAAAAAA", 0, 8},
        {"99999999", 0xFFFFFF, 0xFFFF}, {"1234:aB", 0x1234, 0xAB},       {"FF0000:FFFF", 0xFF0000, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(patch_decode(c.text).address, c.address) << c.text;
        EXPECT_EQ(patch_decode(c.text).data, c.data) << c.text;
    }
    for (const char* text : {"ABCDEFGU", "FF00G0:12", "FF0000:1G", ":1234", "1234567:1", "1234:", "1:12345",
                             "ABCDEFGHJ", "01234:AB"}) {
        EXPECT_EQ(patch_decode(text).address, patch_no_address) << text;
    }
}

TEST_F(Cheats, AFilesCodesPatchTheImageAndRamAndCanBeUndone) {
    const std::string path = folder.with(
        "codes", "000151:4E71  lives AUTO \r\n 000152:1111 AUTO\n000150:2222\n1:2 AUTO\nFF0010:FFFF AUTO\n");
    ASSERT_EQ(patch_load_file(path.c_str()), 0);
    ASSERT_EQ(patch_list.size(), 3U);
    EXPECT_EQ(patch_list[0].name, "lives AUTO");

    patch_prepare();
    patch_apply();
    EXPECT_EQ(read16(0x150), 0x4E71U);
    EXPECT_EQ(read16(0xFF0010), 0xFFFFU);
    patch_list[0].active = false;
    patch_apply();
    EXPECT_EQ(read16(0x150), make_word('T', 'E'));

    EXPECT_EQ(patch_load_file((folder / "missing").c_str()), -1);
    EXPECT_TRUE(patch_list.empty());
}

TEST_F(Cheats, TheLoaderTakesTheFirstWordAsTheCodeAndTheRestAsItsName) {
    const std::string long_name(60, 'n');
    const std::string path = folder.with("codes", "ABCD-EFGH\t " + long_name +
                                                      " \n000150:2222\n00015G:1234 bad digit\n"
                                                      "99999999 all ones\nABCDEFGHJKLM too long\n");
    ASSERT_EQ(patch_load_file(path.c_str()), 0);
    ASSERT_EQ(patch_list.size(), 3U);
    EXPECT_EQ(patch_list[0].code, "ABCD-EFGH");
    EXPECT_EQ(patch_list[0].name, long_name.substr(0, 51));
    EXPECT_EQ(patch_list[1].name, "");
    EXPECT_EQ(std::tuple(patch_list[2].address, patch_list[2].data), std::tuple(0xFFFFFFU, u16{0xFFFF}));
    EXPECT_FALSE(patch_list[2].active);
}

} // namespace
