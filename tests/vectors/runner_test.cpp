#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(Vectors, TheRunnerFailsOnAMismatchAndOnFindingNothing) {
    const TempFolder folder;
    const auto run = [&] { return run_command(program_path("cpu-vectors") + " " + folder / ""); };
    EXPECT_EQ(run().exit_code, 1);

    const std::string scf = "37 af=28 bc=0 de=0 hl=0 af2=0 bc2=0 de2=0 hl2=0 ix=0 iy=0 sp=0 pc=0 i=0 im=0 "
                            "iff1=0 iff2=0 @0=37 -> pc=1 cycles=4 af=";
    std::filesystem::create_directory(folder / "z80");
    folder.with("z80/cases", scf + "1\n" + scf + "29\n" + scf + "28\n");
    const outcome result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.output.find("cases:3: 37: af is 1, expected 0;"), Bytes::npos) << result.output;
    EXPECT_TRUE(result.output.ends_with("z80: 1 exact, 1 with a known difference, 1 failed\n"));
}

// ABCD -(A7),-(A7) lowers A7 by four and takes no exception, so the word where it wrote its result is no
// stacked status. The real chip clears V here, which we keep; the result is right, so the case must pass.
// CHK D1,D0 on a negative D0 traps, and stands for the other side; the chip that it was worked out for
// takes 40 cycles and sets Z, where we take 50 and keep Z, so the case passes only when it is seen to trap.
TEST(Vectors, AnExceptionIsToldByWhatItDoesNotByHowFarTheStackMoved) {
    const TempFolder folder;
    const std::string abcd =
        "ABCD d0=aed1b88e d1=19a60c77 d2=29a0cc50 d3=f98e1d72 d4=f4266542 d5=c2be61ba d6=973ff49a d7=83f3254 "
        "a0=86ca1b17 a1=44eebd50 a2=946b17c0 a3=c5d0731f a4=dd6da7c9 a5=b5c0d352 a6=233803a8 usp=83ec24 "
        "ssp=3260e4 sr=250b pc=60cd7a @3260e0=f048 @3260e2=10c3 @60cd7a=cf0f @60cd7c=1946 @60cd7e=7d57 -> "
        "ssp=3260e0 sr=2511 pc=60cd7c @3260e0=6048 cycles=12";
    const std::string chk =
        "CHK d0=8000 d1=10 d2=0 d3=0 d4=0 d5=0 d6=0 d7=0 a0=0 a1=0 a2=0 a3=0 a4=0 a5=0 a6=0 "
        "usp=0 ssp=2000 sr=2700 pc=1000 @18=0 @1a=3000 @1000=4181 @1ffa=0 @1ffc=0 @1ffe=0 -> "
        "ssp=1ffa sr=270c pc=3000 @1ffa=270c @1ffe=1002 cycles=40";
    std::filesystem::create_directory(folder / "m68000");
    folder.with("m68000/cases", abcd + "\n" + chk + "\n");
    const outcome result = run_command(program_path("cpu-vectors") + " " + folder / "");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(result.output.starts_with("m68000: 0 exact, 2 with a known difference, 0 failed\n"))
        << result.output;
}

} // namespace
