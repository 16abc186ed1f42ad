/* Vantrel: a Mega Drive / Genesis, with its Mega CD and SVP, behind eight functions.
 *
 * The engine runs one cartridge on a thread of its own, plays the sound itself, and keeps time by it.
 * Sixty times a second (fifty for a European cartridge) it asks for the buttons and hands over a picture.
 *
 * Threads. Both callbacks are called on the engine's thread, never on the caller's. Every function may be
 * called from any thread, also from several at once, and all but Vantrel_Init from inside a callback.
 * Reset, load and save take effect between two frames, running or paused, and wait about one frame for that.
 */
#ifndef VANTREL_H
#define VANTREL_H

#include <stdint.h>

#ifdef _WIN32
#define VANTREL_API /* exported by name and ordinal through vantrel.def */
#else
#define VANTREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The places in the input callback's array. Opposite directions pressed together cancel out. */
enum {
    VANTREL_UP,
    VANTREL_LEFT,
    VANTREL_RIGHT,
    VANTREL_DOWN,
    VANTREL_A,
    VANTREL_B,
    VANTREL_C,
    VANTREL_X,
    VANTREL_Y,
    VANTREL_Z,
    VANTREL_START,
    VANTREL_MODE,
    VANTREL_BUTTON_COUNT
};

/* The results of Vantrel_Init, in the order in which they are checked. */
enum {
    VANTREL_STARTED = 0,
    VANTREL_CANNOT_SET_UP = -1, /* no memory or thread; or the last engine is still inside a callback */
    VANTREL_CANNOT_OPEN = -2,
    VANTREL_NO_VIDEO_CALLBACK = -3,
    VANTREL_NO_INPUT_CALLBACK = -4,
    VANTREL_CANNOT_LOAD = -5 /* the file is empty, is no regular file, or is larger than 64 MB */
};

/* Called after every frame with 320, 224 and 16. The pixels are RGB565 in host order (red in bits 11-15),
 * in rows of 640 bytes from the top, and last only until the callback returns. */
typedef void (*Vantrel_VideoCallback)(int width, int height, int bits_per_pixel, const void* pixels);

/* Called before every frame with twelve zeros. Set the bytes of the pressed buttons. */
typedef void (*Vantrel_InputCallback)(uint8_t buttons[VANTREL_BUTTON_COUNT]);

/* Starts a cartridge image, plain or interleaved, or a Mega CD system image. An engine that still runs is
 * ended first. After the results -2 to -5 an engine exists but has no cartridge; Vantrel_Exit ends it. */
VANTREL_API int Vantrel_Init(const char* rom_path, Vantrel_VideoCallback video_cb,
                             Vantrel_InputCallback input_cb);

/* Ends the engine, running or paused; no callback begins after that. It waits at most a second for a
 * callback that is under way, and leaves what that one may still use to the next Init or Exit. Returns 0. */
VANTREL_API int Vantrel_Exit(void);

/* Pauses nest: frames run while every Pause has had its Resume. Both return the number of pauses before the
 * call, or 0 without an engine. Pause waits, at most a second, until the present frame has been handed over.
 */
VANTREL_API int Vantrel_Pause(void);
VANTREL_API int Vantrel_Resume(void);

/* The console's reset button. Returns 0, or 1 when no cartridge is in: after an Init that failed, and
 * without an engine, before Init and after Exit. */
VANTREL_API int Vantrel_Reset(void);

/* Sets the engine thread's priority: a nice value (-20 to 19) on Linux, THREAD_PRIORITY_* on Windows.
 * Returns non-zero only if it was applied. */
VANTREL_API int Vantrel_SetPriority(int priority);

/* Both return 0, or -1 for any failure, also without an engine or a cartridge. A state that is refused
 * leaves the game as it was, and a save that fails leaves the earlier file. A state does not say which
 * cartridge it belongs to. */
VANTREL_API int Vantrel_LoadState(const char* path);
VANTREL_API int Vantrel_SaveState(const char* path);

#ifdef __cplusplus
}
#endif

#endif
