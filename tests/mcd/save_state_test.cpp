/*
 * Builds Mega CD save states byte by byte and checks what saving writes and what loading takes or
 * refuses. `chunk` frames data with an id byte and a four-byte length, and `chunks_of` undoes that
 * framing after the 12-byte header. The tests save a machine, cut, extend or replace the bytes,
 * load them, and then look at memory, registers or a second save.
 */
#include "mcd/mcd.h"
#include "tests/mcd/fixture.h"

#include <map>

namespace {

using CdState = MegaCd;

const Bytes header = "NaloSMCD" + little_endian(0x133);

Bytes chunk(u8 id, const Bytes& data) { return little_endian(id, 1) + little_endian(data.size()) + data; }

std::vector<std::pair<u32, Bytes>> chunks_of(const Bytes& state) {
    std::vector<std::pair<u32, Bytes>> chunks;
    // The step runs after the body, so `back()` is the chunk just added; 5 covers its id and
    // length.
    for (size_t at = header.size(); at < state.size(); at += 5 + chunks.back().second.size()) {
        chunks.emplace_back(number_at(state, at, 1), state.substr(at + 5, number_at(state, at + 1)));
    }
    return chunks;
}

TEST_F(CdState, TheChunksHaveTheirOrderSizesAndFields) {
    write32(0x200000, 0x11112222);
    write16(main_regs + 6, 0xFD0C);
    sub.write8(sub_regs + 3, mode_1M);
    const Bytes state = save();
    EXPECT_TRUE(state.starts_with(header));

    std::vector<std::pair<u32, size_t>> sizes;
    std::map<u32, Bytes> by_id;
    for (const auto& [id, data] : chunks_of(state)) sizes.emplace_back(id, (by_id[id] = data).size());
    // The order counts as well as the sizes: 20 comes before 19.
    const decltype(sizes) layout = {{1, 96},      {2, 65536},   {3, 65536},  {4, 8192},  {5, 128},  {6, 128},
                                    {7, 32},      {8, 64},      {9, 96},     {10, 112},  {11, 516}, {12, 96},
                                    {13, 524288}, {14, 262144}, {15, 65536}, {16, 8192}, {17, 512}, {18, 136},
                                    {20, 12},     {19, 67936},  {21, 48},    {22, 96},   {23, 64}};
    EXPECT_EQ(sizes, layout);
    EXPECT_EQ(number_at(by_id[14], 0), 0x22221111U); // in the 2M layout
    EXPECT_EQ(number_at(by_id[19], 67912), 4704U);
    EXPECT_EQ(number_at(by_id[21], 8), static_cast<u32>(-150));
    EXPECT_EQ(number_at(by_id[23], 0, 2), 0xFD0CU);
}

TEST_F(CdState, WhatAFileLeavesOutKeepsItsValue) {
    sub.write8(sub_regs + 3, mode_1M);
    write32(0x200000, 0x11112222);
    write32(0xFF0000, 0x33334444);
    write16(main_regs + 6, 0xFD0C);
    const Bytes unknown = chunk(30, "ten bytes.");
    // Only the head is left of this chunk, which promises one byte of data; the load succeeds all
    // the same.
    const Bytes cut_off = chunk(4, "x").substr(0, 5);
    ASSERT_TRUE(load("NaloSMCDnext" + unknown + chunk(2, "\x02\x01") + chunk(14, "\x04\x03") + chunk(1, "") +
                     cut_off));
    // Words are stored low byte first, so 02 01 replaces 0x3333 with 0x0102, and 0x4444, beyond
    // the chunk's end, stays.
    EXPECT_EQ(read32(0xFF0000), 0x01024444U);
    EXPECT_EQ(read32(0x200000), 0x03042222U);
    EXPECT_EQ(read16(0x72), 0xFD0CU);
    EXPECT_EQ(m68k_main_cpu.pc, 0x200U);
}

TEST_F(CdState, ARefusedFileLeavesTheMachineAsItWas) {
    const Bytes before = save();
    // A valid chunk goes first, so a loader that applied chunks while still reading would already
    // have changed RAM.
    const Bytes good = header + chunk(2, "changed");
    for (const Bytes& bad :
         {header.substr(0, 11), "Nalo" + Bytes(99, 0), good + "\x03\x01", good + chunk(3, "cut").substr(0, 7),
          good + chunk(5, Bytes(129, 0)), good + "\x63" + little_endian(0x80001)}) {
        EXPECT_FALSE(load(bad));
    }
    EXPECT_TRUE(save() == before);
}

TEST_F(CdState, APollingSubCpuGoesOnAfterALoadAndAStoppedOneDoesNot) {
    const std::pair<std::vector<u16>, u32> cases[] = {{{0x4A38, 0x800E, 0x67FA, 0x7201, 0x60FE}, 1},
                                                      {{0x4E72, 0x2700, 0x7201, 0x60FE}, 0}};
    for (const auto& [code, went_on] : cases) {
        insert(Image::mega_cd());
        start_sub(code);
        run(1);
        ASSERT_TRUE(sub.state_bits & m68k_state_stopped);
        const Bytes state = save();
        // A fresh machine, so what the sub CPU does next comes from the state alone. Both programs
        // were saved with the same stopped bit set, and the load has to tell them apart.
        insert(Image::mega_cd());
        ASSERT_TRUE(load(state));
        write8(main_regs + 0x0E, 1);
        run(1);
        EXPECT_EQ(sub.dreg(1), went_on);
    }
}

// The sanitizers and the test's time limit are what look on here.
TEST_F(CdState, NoValueOfAFieldDoesHarm) {
    insert("mcd-demo");
    run(20);
    const Bytes state = save();
    for (const auto& [id, data] : chunks_of(state)) {
        for (const char fill : {'\x7F', '\x80', '\xFF'}) {
            if (id < 12 || (id > 12 && id < 17)) continue;
            // The appended chunk comes after the good one of the same id and overrides it, so each
            // load has a single spoiled chunk.
            ASSERT_TRUE(load(state + chunk(id, Bytes(data.size(), fill))));
            run(2);
        }
    }
}

TEST_F(CdState, ThePictureCanBeLoadedAloneAndSavingIsReported) {
    static std::vector<std::string> reports;
    Nalo.cram[0] = Nalo.ram[0] = 0x0EEE;
    mcd_save_progress_hook = [](const char* text) { reports.emplace_back(text); };
    save();
    mcd_save_progress_hook = nullptr;
    EXPECT_EQ(reports.at(16), "Saving.. GATE ARRAY regs");

    insert();
    std::FILE* file = std::fopen((folder / "state").c_str(), "rb");
    EXPECT_EQ(NaloCdLoadState(file), 1); // there is no Mega CD for the later chunks
    std::rewind(file);
    EXPECT_EQ(mcd_load_state_gfx(file), 0);
    std::fclose(file);
    // `cram` comes back from the file while `ram` stays 0, so neither the refused load nor the
    // picture's load touched RAM.
    EXPECT_EQ(make_long(Nalo.cram[0], Nalo.ram[0]), 0x0EEE0000U);
}

} // namespace
