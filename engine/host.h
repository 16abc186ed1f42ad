// The machine in the engine's set-up, and the exchange of buttons and pictures around each frame.
// Nothing here knows of threads or of a sound device, so tools and tests run the very same machine.
#pragma once

#include "core/cart_file.h"
#include "engine/vantrel.h"

#include <span>

inline Vantrel_VideoCallback host_video_cb;
inline Vantrel_InputCallback host_input_cb;

// `write_sound` gets each frame's samples, and sets the pace by how long it takes. Returns 0, or 1.
int host_setup(void (*write_sound)(std::span<const s16> samples));
void host_shutdown();

// Loads the image, closes the file, and inserts the cartridge in place of the last. Returns 0, or 1.
int host_insert_cartridge(cart_file_state* file);

// One frame is these three, in this order. Only the second touches the machine.
void host_input_poll();
void host_run_frame();
void host_present_frame();
