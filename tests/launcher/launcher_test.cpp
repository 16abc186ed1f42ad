/*
 * Runs a copy of the real program in a temporary folder and compares its exit code and output, and
 * the classes it registers. A shell script stands in for the front end and prints its arguments in
 * brackets, so the output shows what it was given. `run` goes through the shell with XDG_DATA_HOME
 * inside the folder.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Launcher : testing::Test, TempFolder {
    const fs::path home = path / "Игры и так";

    void SetUp() override {
        fs::create_directory(home);
        fs::copy(program_path("brisko"), home);
        write_file(home / "libvantrel.so", "");
        // printf repeats its format for each argument, so a second argument would show as a second
        // pair of brackets.
        write_file(home / "gui", "#!/bin/sh\nprintf '[%s]' \"$@\"\n");
        fs::permissions(home / "gui", fs::perms::owner_all);
    }

    std::pair<int, std::string> run(const std::string& arguments = "") const {
        const outcome result = run_command("cd '" + home.string() + "' && XDG_DATA_HOME=" + *this / "data" +
                                           " ./brisko " + arguments);
        return {result.exit_code, result.output};
    }

    static std::pair<int, std::string> ends(int exit_code, const std::string& output) {
        return {exit_code, output};
    }
};

TEST_F(Launcher, AloneItRegistersTheFileClass) {
    const std::string self = home / "brisko";
    const std::string icon = "[Pelmora\\DefaultIcon]\n@=" + self + ",-102\n";
    const std::string command = "[Pelmora\\Shell\\Open\\Command]\n@=\"" + self + "\" \"%1\"\n";
    const std::string keys = "[.smd]\n@=Pelmora\n[Pelmora]\n@=smd\nEditFlags=0x10000\n" + icon +
                             "[Pelmora\\Shell]\n[Pelmora\\Shell\\Open]\n" + command;
    // The second run finds the classes already registered and must leave the same file.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(run(), ends(0, "Регистрация расширений успешно завершена!\n"));
        EXPECT_EQ(read_file(path / "data/durvane/classes.txt"), keys);
    }
}

TEST_F(Launcher, TheFrontEndGetsExactlyTheFirstArgument) {
    EXPECT_EQ(run(R"('a "b" $(c); *.smd' second)"), ends(0, R"([a "b" $(c); *.smd])"));
}

TEST_F(Launcher, EachFailureHasItsMessage) {
    // A plain file where the data folder belongs makes registration fail. The failures below pile
    // up, so each message also shows which check comes first.
    with("data", "not a folder");
    EXPECT_EQ(run(), ends(1, "Ошибка при регистрации расширений!\n"));
    fs::permissions(home / "gui", fs::perms::owner_read);
    EXPECT_EQ(run("a.smd"), ends(1, "Ошибка при запуске GUI.exe!\n"));
    fs::remove(home / "libvantrel.so");
    EXPECT_EQ(run(), ends(1, "Отсутствует Vantrel.dll!\n"));
    fs::remove(home / "gui");
    EXPECT_EQ(run("a.smd"), ends(1, "Отсутствует GUI.exe!\n"));
}

} // namespace
