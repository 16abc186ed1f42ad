// Brisko, the launcher. Started by itself, it tells the shell to open cartridges with it; started with a
// cartridge, it passes that on to the front-end.
#include "platform/console.h"
#include "platform/shell.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

int report(const char* text, int exit_code) {
    platform_show_message("Brisko", text);
    return exit_code;
}

// With an error code, a missing path gives false instead of an exception. Opening the file also
// rules out one that exists but may not be read.
bool is_readable(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error) && std::ifstream{file};
}

// += appends the text as it stands, where / would put a separator between. For the Open command,
// C:\b.exe becomes "C:\b.exe" "%1".
fs::path surrounded(const char* before, const fs::path& path, const char* after) {
    return (fs::path{before} += path) += after;
}

// The extension leads to Pelmora, whose Open command starts this program with the cartridge for
// %1; launcher_main() then finds it in arguments[1]. The quotes keep a path with spaces in one
// piece.
bool register_cartridges(const fs::path& self) {
    constexpr u32 open_is_safe = 0x10000;
    const class_key keys[] = {
        {".smd", {{"", "Pelmora"}}},
        {"Pelmora", {{"", "smd"}, {"EditFlags", open_is_safe}}},
        {"Pelmora\\DefaultIcon", {{"", surrounded("", self, ",-102")}}}, // negative: a resource, not an index
        {"Pelmora\\Shell", {}},
        {"Pelmora\\Shell\\Open", {}},
        {"Pelmora\\Shell\\Open\\Command", {{"", surrounded("\"", self, "\" \"%1\"")}}},
    };
    return platform_register_classes(keys);
}

// Both files are checked before anything is registered, so an incomplete folder leaves the shell's
// settings alone. Arguments after the first cartridge are ignored.
int launcher_main(std::span<const fs::path> arguments) {
    const fs::path self = platform_own_path(arguments[0]);
    const fs::path frontend = self.parent_path() / platform_frontend_name;
    if (!is_readable(frontend)) return report("Отсутствует GUI.exe!", 1);
    if (!is_readable(self.parent_path() / platform_engine_name)) return report("Отсутствует Vantrel.dll!", 1);

    if (arguments.size() > 1) {
        return platform_start_program(frontend, arguments[1]) ? 0 : report("Ошибка при запуске GUI.exe!", 1);
    }
    if (!register_cartridges(self)) return report("Ошибка при регистрации расширений!", 1);
    return report("Регистрация расширений успешно завершена!", 0);
}

} // namespace

int main(int argc, char** argv) { return launcher_main(platform_arguments(argc, argv)); }
