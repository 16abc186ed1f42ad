// cpu-vectors DIR: runs every file under DIR/m68000 and DIR/z80.
#include "tests/vectors/vectors.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every line that is not blank ends in exactly one of the three counts: check adds to the first
// two, run_file to failed.
struct Processor {
    const char* folder;
    State (*run)(const State& before);
    std::span<const KnownDifference> known;
    u32 exact = 0;
    u32 excused = 0;
    u32 failed = 0;
};

// Words before the arrow fill `before`; those after it overwrite a copy of it. So `X pc=0 @0=37 ->
// pc=1 cycles=4` gives an `after` with pc 1, @0 still 37, and 4 cycles.
Case parse(const std::string& line) {
    Case test;
    State* side = &test.before;
    std::istringstream words{line};
    words >> test.name;
    for (std::string word; words >> word;) {
        if (word == "->") {
            side = &(test.after = test.before);
            continue;
        }
        u32 value = 0;
        const size_t equals = word.find('=');
        const char* end = word.data() + word.size();
        // Without the first test npos + 1 would wrap to 0, and a bare word such as `beef` would be
        // read as a number. The second wants the digits to run to the end of the word, so `pc=1g`
        // is refused.
        if (equals == word.npos || std::from_chars(&word[equals + 1], end, value, 16).ptr != end) {
            throw std::invalid_argument{"cannot read '" + word + "'"};
        }
        (*side)[word.substr(0, equals)] = value;
    }
    // A line with no arrow leaves `after` empty, and so it stops here too.
    if (!test.after.contains("cycles")) throw std::invalid_argument{"no result"};
    return test;
}

// Rows apply in table order, each on top of what the earlier ones left. When none matches, the
// recorded result comes back unchanged, and the mismatch that led here stays a failure.
State expected_of_us(const Processor& processor, const Case& test) {
    State expected = test.after;
    for (const KnownDifference& row : processor.known) {
        const auto named = [&](const std::string& name) { return test.name.starts_with(name); };
        if (std::any_of(row.names.begin(), row.names.end(), named) && row.applies(test)) {
            row.amend(test, expected);
        }
    }
    return expected;
}

std::string describe(const State& expected, const State& ours) {
    const auto value = [](const State& state, const std::string& key) {
        return state.contains(key) ? hex(state.at(key)) : "nothing";
    };
    // The union of both sides' keys; the values in it are not used. A key that one side lacks is
    // printed as `nothing` there.
    State keys = expected;
    keys.insert(ours.begin(), ours.end());
    std::string text;
    for (const auto& [key, unused] : keys) {
        if (value(expected, key) == value(ours, key)) continue;
        text += " " + key + " is " + value(ours, key) + ", expected " + value(expected, key) + ";";
    }
    return text;
}

// Returns what is wrong, or nothing.
std::string check(Processor& processor, const std::string& line) try {
    const Case test = parse(line);
    // A register that the case leaves out makes `at` throw in here. The handler below turns that
    // into a malformed case, and the run goes on with the next line.
    const State ours = processor.run(test.before);
    // Maps compare by key as well as by value, so a cell that only one side has is a mismatch too.
    if (ours == test.after) {
        ++processor.exact;
        return {};
    }
    const State expected = expected_of_us(processor, test);
    if (ours != expected) return test.name + ":" + describe(expected, ours);
    ++processor.excused;
    return {};
} catch (const std::exception& error) {
    return std::string{"malformed case: "} + error.what();
}

void run_file(Processor& processor, const fs::path& path) {
    std::ifstream file{path};
    if (!file) throw std::runtime_error{"cannot read " + path.string()};
    u32 number = 0;
    for (std::string line; std::getline(file, line);) {
        // Blank lines count as well, so the printed number is the line's place in the file.
        ++number;
        const std::string fault = line.empty() ? "" : check(processor, line);
        if (fault.empty()) continue;
        ++processor.failed;
        std::cout << path.string() << ':' << number << ": " << fault << '\n';
    }
}

void run_folder(Processor& processor, const fs::path& folder) {
    // One processor's folder may be absent; main objects only when neither yields a case.
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator{folder}) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A directory iterator promises no order, and sorting keeps the output the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) run_file(processor, file);
}

} // namespace

int main(int argc, char** argv) try {
    if (argc != 2) throw std::invalid_argument{"usage: cpu-vectors DIR (which holds m68000/ and z80/)"};

    Processor processors[] = {{"m68000", run_m68k, m68k_known_differences()},
                              {"z80", run_z80, z80_known_differences()}};
    for (Processor& processor : processors) run_folder(processor, fs::path{argv[1]} / processor.folder);

    u32 passed = 0;
    u32 failed = 0;
    for (const Processor& processor : processors) {
        std::cout << processor.folder << ": " << processor.exact << " exact, " << processor.excused
                  << " with a known difference, " << processor.failed << " failed\n";
        passed += processor.exact + processor.excused;
        failed += processor.failed;
    }
    // Without this a mistyped DIR would end in success, as nothing had failed.
    if (passed + failed == 0) throw std::runtime_error{std::string{"no case found in "} + argv[1]};
    return failed == 0 ? 0 : 1;
} catch (const std::exception& error) {
    std::cerr << "cpu-vectors: " << error.what() << '\n';
    return 1;
}
