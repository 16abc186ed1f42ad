/*
 * Reads the arguments as wide text from the system, and holds a console open until a key is
 * pressed.
 */
#include "platform/console.h"

#include <conio.h>
#include <cstdio>
#include <windows.h>

std::vector<std::filesystem::path> platform_arguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {""};
    std::vector<std::filesystem::path> arguments{wide, wide + count};
    LocalFree(wide);
    return arguments;
}

void platform_pause() {
    DWORD mode = 0;
    // Fails when input is redirected, so a script is not held up.
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return;
    std::fflush(stdout);
    std::fputs("Press any key to continue . . .\n", stderr);
    _getch();
}
