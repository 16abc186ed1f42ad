// The CD drive. The sub CPU sends it ten digits of command through the gate array, and at its next tick the
// drive answers with ten digits of status. While it plays, each tick also passes one sector.
#pragma once

// For a front-end that changes discs. The second says whether there is a disc once the tray has closed.
inline void (*mcd_tray_open_hook)();
inline bool (*mcd_tray_close_hook)();

void cdd_driver_reset(); // the mechanism
void cdd_reset();        // its registers in the gate array

void cdd_import_command();
void cdd_export_status();

// 75 times a second.
void cdd_tick();

bool cdd_plays_audio();

// Brings fields that came from a file into range.
void cdd_after_load();
