// The drive, its controller, and the images behind them.
#include "mcd/cd_controller.h"
#include "mcd/cd_drive.h"
#include "mcd/disc.h"
#include "mcd/read_ahead.h"
#include "tests/mcd/fixture.h"

namespace {

// TearDown undoes what would outlive a test: the read-ahead buffer and the replaced bitrate
// function. The helpers reach the drive and the controller through the sub CPU's registers, as a
// program does.
struct Disc : MegaCd {
    void TearDown() override {
        cdbuf_free();
        host_cdda_bitrate = real_bitrate;
    }

    decltype(host_cdda_bitrate) real_bitrate = host_cdda_bitrate;

    static Bytes sector(u32 number) {
        Bytes bytes;
        // i / 256 makes the 256-byte blocks of a sector differ, and number * 31 the sectors, so
        // data from a wrong place shows. Sector 5 begins with 155.
        for (u32 i = 0; i < data_sector_size; ++i) bytes += static_cast<char>(i * 7 + i / 256 + number * 31);
        return bytes;
    }

    void insert_disc(u32 sectors, bool raw = false, u32 first = 0) {
        Bytes image;
        // A raw sector has 16 bytes before its data and 288 after, which the reader must skip.
        for (u32 i = first; i < first + sectors; ++i)
            image += raw ? Bytes(16, 'h') + sector(i) + Bytes(288, 'e') : sector(i);
        ASSERT_EQ(cdimg_insert(folder.with("game.iso", image).c_str(), raw), 0);
    }

    // The host takes any file for 16 KB a second.
    void add_audio(const std::string& name, size_t size) {
        host_cdda_bitrate = [](std::FILE*, u32) { return 128; };
        folder.with(name, Bytes(size, 'm'));
    }

    Bytes sub_bytes(u32 address, u32 count) {
        Bytes bytes;
        while (bytes.size() < count) bytes += static_cast<char>(sub.read8(address++));
        return bytes;
    }

    std::string digits_at(u32 address, u32 count) {
        std::string digits = sub_bytes(address, count);
        for (char& digit : digits) digit = "0123456789ABCDEF"[digit % 16];
        return digits;
    }

    // Sends a command's first digits, and gives the ten of the answer.
    std::string ask(std::string digits) {
        // "2004" goes out as "2004000000". One tick then takes the command and posts the answer,
        // so asking also moves a running drive on.
        digits.resize(10, '0');
        for (u32 i = 0; i < 10; ++i)
            sub.write8(sub_regs + 0x42 + i, std::stoul(digits.substr(i, 1), nullptr, 16));
        cdd_tick();
        return digits_at(sub_regs + 0x38, 10);
    }

    // The register number is written once and moves on with each value, so six values from 1 fill
    // registers 1 to 6.
    void write_controller(u32 first, const std::vector<u8>& values) {
        sub.write8(sub_regs + 5, first);
        for (const u8 value : values) sub.write8(sub_regs + 7, value);
    }

    static Bytes read_sector(s32 lba) {
        Bytes bytes(data_sector_size, 's');
        cdbuf_read(reinterpret_cast<u8*>(bytes.data()), lba);
        return bytes;
    }
};

// mcd-disc_sub.s says where it leaves what.
TEST_F(Disc, RealCodeReadsTheTableOfContentsAndSectors) {
    for (const auto& [raw, read_ahead] : {std::pair{false, 0}, {false, 2}, {true, 0}, {true, 16}}) {
        insert("mcd-disc");
        cdbuf_size = read_ahead;
        cdbuf_init();
        insert_disc(100, raw);
        run(40);
        ASSERT_EQ(read8(main_regs + 0x0F), 0xFFU);
        // Tracks 1 to 1; the end at 00:03:25, or 3 * 75 + 25 = 250, which is 100 sectors after a
        // lead-in of 150; and track 1 from 00:02:00, where the added 8 marks data.
        EXPECT_EQ(digits_at(0x8000, 24), "44010100"
                                         "43000325"
                                         "45000280");
        EXPECT_TRUE(sub_bytes(0x10000, data_sector_size) == sector(5));
        EXPECT_TRUE(sub_bytes(0x20000, data_sector_size) == sector(6));
        EXPECT_TRUE(sub_bytes(0x81000, data_sector_size) == sector(7));
        EXPECT_EQ(cdbuf_hits > 0, read_ahead > 0);
    }
}

TEST_F(Disc, TheDriveAnswersEachCommand) {
    EXPECT_EQ(ask("30000200"), "000000000F"); // no disc
    add_audio("game02.mp3", 160000);          // ten seconds
    insert_disc(300);
    // The order matters, as a command starts from the state the one before left. The end,
    // 00:16:00, is 1200 blocks: 150 of lead-in, 300 of data, 750 of audio. Track 2 starts at
    // 00:06:00, so 00:07:10 on the disc is 00:01:10 in the track.
    const std::pair<const char*, const char*> talk[] = {
        {"2004", "440102000"},                            // tracks 1 to 2
        {"2003", "430016000"},                            // the disc's end
        {"200507", "450006002"},                          // a track beyond the last is the last
        {"40000710", "200000000"},                        // seek
        {"0", "400000000"},        {"2000", "400007100"}, // where it is: on the disc,
        {"2001", "410001100"},                            // in its track,
        {"2002", "420200000"},                            // and which that is
        {"8", "320200000"},                               // forward, ten blocks a tick
        {"6", "400000000"},        {"2000", "400007200"}, {"9", "320200000"},
        {"A", "400001010"},        {"7", "120200000"},    {"2009", "1F0200000"}, // no such request
        {"5", "1F0200000"},        // no such command: nothing is posted
        {"30002000", "12A200000"}, // into the lead-out
        {"1", "000000000"},        {"D", "E00000000"},    {"0", "500000000"},
        {"2004", "500000000"},     {"C", "000000000"},    {"7", "000000000"}, // the disc has been taken out
    };
    for (const auto& [command, answer] : talk) EXPECT_EQ(ask(command).substr(0, 9), answer) << command;
}

TEST_F(Disc, AnAudioTrackIsStartedWhereTheDriveIs) {
    static int position;
    const auto real_play = std::exchange(host_cdda_play, [](std::FILE*, int at) { position = at; });
    add_audio("game - 2.mp3", 160000);
    add_audio("game_03.mp3", 1); // of no sectors
    insert_disc(300);
    EXPECT_EQ(std::tuple(disc_toc[0].rate, disc_toc[1].rate, disc_toc[2].rate), std::tuple(0, 16, 16));
    // 00:11:00 is five seconds into the ten of track 2, and the position is in 1024ths of the
    // track: 375 * 1024 / 750 = 512.
    ask("30001100");
    EXPECT_EQ(position, 512);
    EXPECT_TRUE(cdd_plays_audio());

    // Track 3 has no length to take a fraction of, so it starts from 0 wherever the drive is.
    mcd.scd.current_track = 3;
    mcd.scd.current_lba = 5000;
    EXPECT_EQ(cdimg_play_track(), 0);
    EXPECT_EQ(position, 0);
    // TearDown does not restore this function, so the test must get here even when a check fails,
    // as EXPECT lets it.
    host_cdda_play = real_play;
}

TEST_F(Disc, ThereAreAtMost99Tracks) {
    for (int number = 0; number < 100; ++number) add_audio("game" + std::to_string(number) + ".mp3", 16000);
    insert_disc(1);
    EXPECT_EQ(ask("2004").substr(0, 6), "440199");
}

TEST_F(Disc, ReadAheadNeverServesStaleBytes) {
    cdbuf_size = 4;
    ASSERT_TRUE(cdbuf_init());
    insert_disc(10);
    // Reading 5 brings in 5 to 8 and reading 3 brings in 3 to 6, so 6 is found both times; 9 and 0
    // lie outside.
    for (const s32 lba : {5, 6, 3, 6, 9, 0}) EXPECT_TRUE(read_sector(lba) == sector(lba)) << lba;
    EXPECT_EQ(cdbuf_hits, 2U);
    // The old sector 0 was read last and is still buffered; the new image must not be answered
    // with it.
    insert_disc(2, false, 50);
    EXPECT_TRUE(read_sector(0) == sector(50));
    EXPECT_TRUE(read_sector(2) == Bytes(data_sector_size, 0));
}

TEST_F(Disc, AnEmptyImageWithAShortNameIsReadAsZeros) {
    const auto before = std::filesystem::current_path();
    // From inside the folder the whole path is one character, too short to hold an extension.
    std::filesystem::current_path(folder.path);
    folder.with("a", "");
    EXPECT_EQ(cdimg_insert("missing", false), -1);
    EXPECT_EQ(cdimg_insert("a", true), 0);
    std::filesystem::current_path(before);

    mcd.cdc.Buffer.fill(1);
    write_controller(10, {0x84});
    ask("30000100");
    for (int tick = 0; tick < 20; ++tick) cdd_tick();
    // Minute, second, frame and mode: the time asked for, 00:01:00, in mode 1.
    EXPECT_EQ(mcd.cdc.HEAD, (std::array<u8, 4>{0, 1, 0, 1}));
    EXPECT_EQ(mcd.cdc.Buffer[raw_sector_size + 4], 0);
}

TEST_F(Disc, TheDecoderRefusesADataTrackWithoutAnImage) {
    const struct {
        bool data, image;
        int result;
    } cases[] = {{true, false, -1}, {false, false, 0}, {true, true, 0}};
    // An inserted image stays for later cases, so those without one come first.
    for (const auto& c : cases) {
        if (c.image) insert_disc(1);
        mcd.s68k_regs[mcd_reg_drive_flags] = c.data ? drive_on_data_track : 0;
        mcd.cdc.HEAD = {};
        EXPECT_EQ(cdimg_read_sector(), c.result);
        EXPECT_EQ(mcd.cdc.HEAD[3], c.result == 0 ? 1 : 0); // the header of a sector that was passed
    }
}

TEST_F(Disc, TheControllersDmaMoves512BytesALineAndStaysInItsMemory) {
    // The address counts in 8 bytes, or in 4 for the PCM chip: 0x10 * 8 = 0x80, and 0xFFFF * 8 =
    // 0x7FFF8, cut to 0x3FFF8 in word RAM. The PCM chip's bank 15 gives 0xF000 + 0xFFC. From these
    // ends 8 or 4 bytes fit, and the rest must neither wrap nor spill.
    const struct {
        u32 destination, address;
        u8* memory;
        size_t size, offset, moved;
    } cases[] = {
        {5, 0x0010, reinterpret_cast<u8*>(mcd.prg_ram.data()), 0x80000, 0x80, 512},
        {5, 0xFFFF, reinterpret_cast<u8*>(mcd.prg_ram.data()), 0x80000, 0x7FFF8, 8},
        {7, 0xFFFF, reinterpret_cast<u8*>(mcd.word_ram.words.data()), 0x60000, 0x3FFF8, 8},
        {4, 0xFFFF, mcd.pcm_ram.data(), 0x10000, 0xFFFC, 4},
    };
    for (const auto& c : cases) {
        insert(Image::mega_cd());
        mcd.cdc.Buffer.fill(1);
        sub.write8(0xFF000F, 0x0F); // the PCM chip's last bank
        sub.write8(sub_regs + 0x33, 0x20);
        sub.write8(sub_regs + 4, c.destination);
        sub.write16(sub_regs + 0x0A, c.address);
        // Enables the transfer, sets its length to 0x3FF + 1 = 1024 bytes and its source to
        // 0xFFFF, and starts it with the last write.
        write_controller(1, {0x42, 0xFF, 0x03, 0xFF, 0xFF, 0});
        mcd_cdc_line_poll();
        EXPECT_EQ(std::find(c.memory, c.memory + c.size, 1), c.memory + c.offset);
        EXPECT_EQ(static_cast<size_t>(std::count(c.memory, c.memory + c.size, 1)), c.moved);
        // Half of the 1024 bytes are still to come. The second line ends the transfer, which sets
        // bit 7 and raises level 5.
        EXPECT_EQ(sub.irql, 0);
        mcd_cdc_line_poll();
        EXPECT_EQ(std::pair(sub.read8(sub_regs + 4), sub.irql), std::pair(0x80 | c.destination, u8{5}));
    }
}

} // namespace
