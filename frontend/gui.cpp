// gui CARTRIDGE: a window and a keyboard in place of the phone's front-end.
#include "engine/vantrel.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int width = 320;
constexpr int height = 224;

constexpr const char* key_list = "Arrow keys  pad       Enter        Start     P   pause    F5   save\n"
                                 "Z X C       A B C     Right Shift  Mode      R   reset    F9   load\n"
                                 "A S D       X Y Z                            Esc quit\n";

// By their place on the keyboard, in the order of the engine's buttons.
constexpr std::array<SDL_Scancode, VANTREL_BUTTON_COUNT> button_keys = {
    SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,  SDL_SCANCODE_DOWN,
    SDL_SCANCODE_Z,  SDL_SCANCODE_X,    SDL_SCANCODE_C,      SDL_SCANCODE_A,
    SDL_SCANCODE_S,  SDL_SCANCODE_D,    SDL_SCANCODE_RETURN, SDL_SCANCODE_RSHIFT};

// ---- Shared with the engine's thread

std::array<std::atomic<bool>, VANTREL_BUTTON_COUNT> held;
std::array<std::atomic<bool>, VANTREL_BUTTON_COUNT> tapped; // so that a press shorter than a frame counts

// Keeps the main thread from uploading a picture that the engine's thread has only half replaced.
std::mutex picture_mutex;
std::array<Uint16, width * height> picture;
// Set when a redraw event is pushed and cleared when draw() begins, so a slow main thread is not
// flooded with an event for each frame.
std::atomic<bool> redraw_asked;

// The exchange stands left of || so that a tap is used up even while the key is held; otherwise it
// would outlast the release by a frame. A key pressed and let go between two frames gives 1 once,
// then 0.
void give_buttons(uint8_t* buttons) {
    for (size_t i = 0; i < held.size(); ++i) buttons[i] = tapped[i].exchange(false) || held[i];
}

// The pixels last only until the return, hence the copy of 320 x 224 x 2 = 143360 bytes. Drawing
// is left to the main thread; while a redraw is still due no event is added, as draw() takes the
// newest picture anyway.
void take_picture(int /*width*/, int /*height*/, int /*bits_per_pixel*/, const void* pixels) {
    {
        const std::scoped_lock lock{picture_mutex};
        std::memcpy(picture.data(), pixels, sizeof picture);
    }
    SDL_Event redraw{SDL_USEREVENT};
    if (!redraw_asked.exchange(true)) SDL_PushEvent(&redraw);
}

// ---- The main thread

void draw(SDL_Renderer* renderer, SDL_Texture* texture) {
    // Cleared before the copy, so that a picture arriving later asks for its own redraw. Cleared
    // afterwards, that request could be lost, and the last picture before a pause never shown.
    redraw_asked = false;
    {
        const std::scoped_lock lock{picture_mutex};
        SDL_UpdateTexture(texture, nullptr, picture.data(), width * sizeof picture[0]);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void say(const std::string& text) {
    std::puts(text.c_str());
    std::fflush(stdout);
}

void obey(SDL_Scancode key, const std::string& state) {
    if (key == SDL_SCANCODE_P) {
        // Resume returns the number of pauses before the call, so it asks and acts at once: 1
        // means the game was paused and now runs, 0 that it was running and has yet to be paused.
        const bool was_paused = Vantrel_Resume() != 0;
        if (!was_paused) Vantrel_Pause();
        say(was_paused ? "Running." : "Paused.");
    } else if (key == SDL_SCANCODE_R) {
        Vantrel_Reset();
    } else if (key == SDL_SCANCODE_F5) {
        say(Vantrel_SaveState(state.c_str()) == 0 ? "Saved " + state
                                                  : "Cannot save: " + state + " cannot be written.");
    } else if (key == SDL_SCANCODE_F9) {
        say(Vantrel_LoadState(state.c_str()) == 0
                ? "Loaded " + state
                : "Cannot load: " + state + " is missing, damaged or not a state of this machine.");
    }
}

// A release clears `held` but leaves `tapped` for give_buttons() to use up.
void note_button(SDL_Scancode key, bool down) {
    for (size_t i = 0; i < button_keys.size(); ++i) {
        if (key != button_keys[i]) continue;
        held[i] = down;
        if (down) tapped[i] = true;
    }
}

// Sleeps until an event comes, and ends on Escape, on SDL_QUIT or when waiting fails. Window
// events redraw too, so the picture survives resizing during a pause.
void play(SDL_Renderer* renderer, SDL_Texture* texture, const std::string& state) {
    for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
        if (event.type == SDL_USEREVENT || event.type == SDL_WINDOWEVENT) draw(renderer, texture);
        // Without the repeat test, holding P would toggle the pause over and over.
        if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat) continue;

        const SDL_Scancode key = event.key.keysym.scancode;
        if (key == SDL_SCANCODE_ESCAPE) return;
        note_button(key, event.type == SDL_KEYDOWN);
        if (event.type == SDL_KEYDOWN) obey(key, state);
    }
}

const char* why_not(int result) {
    if (result == VANTREL_CANNOT_OPEN) return "the file cannot be opened";
    if (result == VANTREL_CANNOT_LOAD) return "it is empty, too large or not a cartridge file";
    return "the engine cannot be set up";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gui CARTRIDGE\n", stderr);
        return 2;
    }
    // A failure passes nullptr down the chain, so the one test of `texture` covers all four steps.
    SDL_Window* window = SDL_Init(SDL_INIT_VIDEO) != 0
                             ? nullptr
                             : SDL_CreateWindow("Durvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                3 * width, 3 * height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "gui: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);

    // SDL must be up by now, since take_picture() may push events before this returns.
    const int result = Vantrel_Init(argv[1], take_picture, give_buttons);
    if (result == VANTREL_STARTED) {
        say(key_list);
        play(renderer, texture, std::string{argv[1]} + ".state");
    } else {
        std::fprintf(stderr, "gui: cannot start %s: %s\n", argv[1], why_not(result));
    }
    // Needed after a failed start too, which can leave an engine without a cartridge. It comes
    // before SDL is taken down because the callbacks use SDL.
    Vantrel_Exit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return result == VANTREL_STARTED ? 0 : 1;
}
