// Sectors of the data track. A phone's storage is slow to start, so they can be read many at a time.
#pragma once

#include "common/types.h"

inline s32 cdbuf_size; // in sectors; takes effect at cdbuf_init
inline u32 cdbuf_reads;
inline u32 cdbuf_hits;

// Told when a read will take a while.
inline void (*mcd_message_hook)(const char* text);

// Takes as much of `cdbuf_size` as there is memory for. Returns whether there is a buffer.
bool cdbuf_init();
void cdbuf_free();

// Forgets what the buffer holds.
void cdbuf_empty();

// The 2048 data bytes of a sector; zeros for what the image does not have.
void cdbuf_read(u8* dest, s32 lba);
