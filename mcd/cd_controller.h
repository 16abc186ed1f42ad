// The CD controller. It keeps the sectors that the drive reads in a ring buffer, and moves them on: a word
// at a time to either 68000, or by DMA into one of the memories.
#pragma once

#include "common/types.h"

// The gate array's CDC mode register.
enum : u8 {
    cdc_to_main = 2,
    cdc_to_sub = 3,
    cdc_to_pcm_ram = 4,
    cdc_to_prg_ram = 5,
    cdc_to_word_ram = 7,
    cdc_destination = 0x07,
    cdc_data_ready = 0x40,
    cdc_transfer_ended = 0x80,
};

// The drive's registers, the controller, and their part of the gate array.
void mcd_cd_reset();

// The controller's sixteen registers are behind an address that steps by itself.
u8 cdc_read_register();
void cdc_write_register(u8 value);

// The next word of a transfer, if that is for `reader`; else 0.
u16 Read_CDC_Host(u8 reader);

void mcd_cdc_line_poll();

// The drive has passed a sector, or moved without reading. Returns 0, or -1 on a data track without an image.
int cdimg_read_sector();
void cdc_update_header();

// Brings fields that came from a file into range.
void cdc_after_load();
