/*
 * Passes the arguments on as argv holds them, and switches the terminal to single keys for the
 * length of one wait.
 */
#include "platform/console.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

std::vector<std::filesystem::path> platform_arguments(int argc, char** argv) {
    if (argc == 0) return {""};
    return {argv, argv + argc};
}

void platform_pause() {
    termios usual{};
    if (tcgetattr(STDIN_FILENO, &usual) != 0) return;
    termios by_key = usual;
    // Without ISIG, Ctrl+C is a key like the others and cannot end the program before the terminal
    // is restored.
    by_key.c_lflag &= ~(ICANON | ECHO | ISIG);
    by_key.c_cc[VMIN] = 1;
    by_key.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &by_key);

    std::fflush(stdout);
    std::fputs("Press any key to continue . . .\n", stderr);
    std::getchar();
    tcsetattr(STDIN_FILENO, TCSANOW, &usual);
}
