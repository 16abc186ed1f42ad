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

} // namespace
