/*
 * Moves whole files in and out of byte strings, keeps a temporary folder for as long as its
 * TempFolder lives, and runs shell commands, giving back their exit code and text. Small numbers
 * go to and from the same byte strings, low byte first.
 */
#include "tests/support/files.h"

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

Bytes read_file(const fs::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream{path, std::ios::binary}.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const Bytes& bytes) { std::ofstream{path, std::ios::binary} << bytes; }

std::string cartridge_path(const std::string& name) { return BUILD_FOLDER "/cartridges/" + name + ".bin"; }
std::string program_path(const std::string& name) { return BUILD_FOLDER "/bin/" + name; }

TempFolder::TempFolder() {
    std::string name = fs::temp_directory_path() / "durvane-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error{"cannot create " + name};
    path = fs::canonical(name);
}

TempFolder::~TempFolder() {
    // With an error code remove_all does not throw, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string TempFolder::with(const std::string& name, const Bytes& bytes) const {
    write_file(path / name, bytes);
    return path / name;
}

size_t TempFolder::file_count() const { return std::distance(fs::directory_iterator{path}, {}); }

outcome run_command(const std::string& command) {
    // The parentheses make a subshell, so that the redirections cover a whole list such as `cd x
    // && y` and not just its last command.
    std::FILE* pipe = popen(("(" + command + ") 2>&1 < /dev/null").c_str(), "r");
    if (!pipe) throw std::runtime_error{"cannot run " + command};
    std::string output;
    for (int letter = 0; (letter = std::fgetc(pipe)) != EOF;) output += static_cast<char>(letter);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

u32 number_at(const Bytes& bytes, size_t offset, size_t size) {
    // Goes from the highest byte down: 34 12 gives 0x12 and then 0x1234. A byte past the end makes
    // at() throw.
    u32 number = 0;
    while (size-- > 0) number = number << 8 | static_cast<u8>(bytes.at(offset + size));
    return number;
}

Bytes little_endian(u32 number, size_t size) {
    Bytes bytes;
    for (; size > 0; --size, number >>= 8) bytes += static_cast<char>(number);
    return bytes;
}
