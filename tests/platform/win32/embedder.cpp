// embedder CARTRIDGE: loads vantrel.dll by its ordinals and lets it play for a moment.
#include "engine/vantrel.h"

#include <atomic>
#include <windows.h>

namespace {

// Rises while `main` does nothing but sleep, so the callback runs on another thread and the count
// has to be atomic.
std::atomic<int> lit_frames;

void take_picture(int width, int /*height*/, int /*bits_per_pixel*/, const void* pixels) {
    // Samples the first pixel of row 100, which takes 16-bit pixels, rows without padding and a
    // picture over 100 rows high.
    if (static_cast<const uint16_t*>(pixels)[100 * width] != 0) ++lit_frames;
}

template <typename Function>
Function* by_ordinal(HMODULE library, int ordinal, const char* name) {
    const FARPROC found = GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
    // Ordinal and name must lead to the same address. Exit codes from 11 up tell which ordinal
    // failed, apart from the 1 to 5 of `main`.
    if (!found || found != GetProcAddress(library, name)) ExitProcess(10 + ordinal);
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(found));
}

} // namespace

int main(int argc, char** argv) {
    const HMODULE library = LoadLibraryA("vantrel.dll");
    if (argc != 2 || !library) return 1;
    auto* const exit = by_ordinal<decltype(Vantrel_Exit)>(library, 1, "Vantrel_Exit");
    auto* const init = by_ordinal<decltype(Vantrel_Init)>(library, 2, "Vantrel_Init");
    auto* const load = by_ordinal<decltype(Vantrel_LoadState)>(library, 3, "Vantrel_LoadState");
    auto* const pause = by_ordinal<decltype(Vantrel_Pause)>(library, 4, "Vantrel_Pause");
    auto* const reset = by_ordinal<decltype(Vantrel_Reset)>(library, 5, "Vantrel_Reset");
    auto* const resume = by_ordinal<decltype(Vantrel_Resume)>(library, 6, "Vantrel_Resume");
    auto* const save = by_ordinal<decltype(Vantrel_SaveState)>(library, 7, "Vantrel_SaveState");
    auto* const set_priority = by_ordinal<decltype(Vantrel_SetPriority)>(library, 8, "Vantrel_SetPriority");

    if (init(argv[1], take_picture, [](uint8_t*) {}) != 0) return 2;
    // Gives up after 2000 sleeps of 10 ms, some 20 seconds.
    for (int waited = 0; lit_frames < 30 && waited < 2000; ++waited) Sleep(10);
    // The second save has to replace the first one's file. A failing call skips all that follow
    // it, `resume` included.
    const bool states = pause() == 0 && save("state") == 0 && save("state") == 0 && reset() == 0 &&
                        load("state") == 0 && resume() == 1;
    const bool priorities = set_priority(THREAD_PRIORITY_LOWEST) && !set_priority(99);
    exit();
    FreeLibrary(library);
    return lit_frames < 30 ? 3 : !states ? 4 : !priorities ? 5 : 0;
}
