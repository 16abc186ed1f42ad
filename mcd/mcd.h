// The Mega CD, as the console sees it: a second 68000 with its own memories, a CD drive and its controller,
// a chip that rotates and scales pictures, and eight channels of sampled sound.
#pragma once

#include "core/console.h"

#include <cstdio>

void mcd_init();
void mcd_exit();

// With the system program in the cartridge's place: installs the maps of both 68000s and the hooks.
void mcd_memory_setup();

void mcd_reset(Reset kind);
void mcd_run_frame();

// Both return 0, or 1 on failure. A file that is refused changes nothing.
int NaloCdSaveState(std::FILE* file);
int NaloCdLoadState(std::FILE* file);

// Reads only what it takes to draw the picture of a saved state.
int mcd_load_state_gfx(std::FILE* file);

inline void (*mcd_save_progress_hook)(const char* text);
