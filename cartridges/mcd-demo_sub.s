| The Mega CD demo's sub CPU: it has the graphics chip turn and scale a pattern, and rings a PCM bell.
        .include "tables.inc"
        .include "mega_cd.inc"
        .include "mcd_protocol.inc"
        vectors 0x10000, level1=on_picture, level2=on_frame

        .equ    PCM, 0xFF0001           | its registers are at odd addresses
        .equ    GRAPHICS, 0x58

| In word RAM
        .equ    WORD_RAM, 0x080000
        .equ    STAMPS, 4 * 128         | the first of 32 by 32 that is not the transparent one
        .equ    MAP,    0x10000
        .equ    TRACES, 0x11000

start:  lea     0xFF8000, a6
        bsr     set_up_bell
        move.b  #6, INTERRUPTS(a6)
        move.w  #0x2000, sr
        bsr     answer
        bsr     take_word_ram
        lea     stamps, a0
        lea     WORD_RAM + STAMPS, a1
        move.w  #2 * 128 - 1, d0
1:      move.l  (a0)+, (a1)+
        dbra    d0, 1b
        lea     WORD_RAM + MAP, a1
        moveq   #32 - 1, d0
2:      move.l  (a0)+, (a1)+
        dbra    d0, 2b
        bsr     trace_paths

main:   bsr     draw
        btst    #6, MAIN_WORDS + 1(a6)
        bne.s   1f
        move.b  #1 << RET, MEMORY_MODE(a6)
        bra.s   2f
1:      move.b  #1 << MODE_1M, MEMORY_MODE(a6)
        bsr.s   answer
        move.b  #(1 << MODE_1M) + (1 << RET), MEMORY_MODE(a6)
2:      bsr.s   answer
        bsr.s   take_word_ram
        bra.s   main

| Answers the last request and waits for the next, meanwhile keeping the frame's number in d7.
answer: move.b  MAIN_FLAG(a6), d0
        move.b  d0, d1
        not.b   d1
        move.b  d1, SUB_FLAG(a6)
1:      move.b  MAIN_FLAG(a6), d1
        move.w  MAIN_WORDS(a6), d7
        cmp.b   d0, d1
        beq.s   1b
        rts

| Leaving 1M mode while the main CPU has bank 1 gives us all of it; otherwise the main CPU hands it over.
take_word_ram:
        clr.b   MEMORY_MODE(a6)
1:      btst    #DMNA, MEMORY_MODE(a6)
        beq.s   1b
        rts

sine_of:
        andi.w  #255, d0
        add.w   d0, d0
        lea     sine_table, a1
        move.w  (a1, d0.w), d0
        rts

| While the chip draws by one table of paths, the next picture's are written into the other.
draw:   clr.b   picture_done
        lea     graphics_registers, a0
        lea     GRAPHICS(a6), a1
        moveq   #8 - 1, d0
1:      move.w  (a0)+, (a1)+
        dbra    d0, 1b
        eori.w  #0x400 / 4, traces
        bsr.s   trace_paths
2:      tst.b   picture_done
        beq.s   2b
        rts

graphics_registers:
        .word   3                       | large stamps on a map that repeats
        .word   MAP / 4, 14 - 1, IMAGE / 4, 0, 192, 112
traces: .word   TRACES / 4

| Each line's path starts one step, at a right angle, from the last. Steps are 5.11 and places 13.3.
trace_paths:
        move.w  d7, d0
        bsr     sine_of
        move.w  d0, d6
        addi.w  #480, d6                | the scale
        move.w  d7, d0
        lsr.w   #1, d0
        move.w  d0, d2
        bsr     sine_of
        muls.w  d6, d0
        asr.l   #6, d0
        move.l  d0, d3                  | the step down the map
        moveq   #64, d0
        add.w   d2, d0
        bsr     sine_of
        muls.w  d6, d0
        asr.l   #6, d0
        move.l  d0, d2                  | and across it

        move.w  d3, d4                  | from the middle to the top left corner
        muls.w  #56, d4
        move.w  d2, d0
        muls.w  #96, d0
        sub.l   d0, d4
        move.w  d2, d5
        muls.w  #-56, d5
        move.w  d3, d0
        muls.w  #96, d0
        sub.l   d0, d5

        movea.w traces, a0
        adda.l  a0, a0
        adda.l  a0, a0
        adda.l  #WORD_RAM, a0
        moveq   #112 - 1, d6
1:      move.l  d4, d0
        asr.l   #8, d0
        move.l  d5, d1
        asr.l   #8, d1
        movem.w d0-d3, (a0)
        addq.l  #8, a0
        sub.l   d3, d4
        add.l   d2, d5
        dbra    d6, 1b
        rts

on_picture:
        st      picture_done
        rte

| ---- The bell

set_up_bell:
        move.b  #0xFF, PCM + 2 * 8      | all channels off
        clr.b   PCM + 2 * 7             | the first bank of wave RAM
        lea     wave, a0
        lea     PCM + 0x2000, a1
1:      move.b  (a0), (a1)
        addq.l  #2, a1
        cmpi.b  #0xFF, (a0)+
        bne.s   1b
        move.b  #0xC0, PCM + 2 * 7      | sound on, channel 0
        move.b  #0xFF, PCM + 2 * 1      | both speakers
        move.b  #0xFE, PCM + 2 * 8
        rts

| A note every 32 frames, fading.
on_frame:
        movem.l d0/a0, -(sp)
        move.w  ticks, d0
        addq.w  #1, ticks
        not.b   d0
        lsl.b   #3, d0
        move.b  d0, PCM
        move.w  ticks, d0
        subq.w  #1, d0
        lsr.w   #4, d0
        andi.w  #14, d0
        lea     notes, a0
        move.b  1(a0, d0.w), PCM + 2 * 2
        move.b  (a0, d0.w), PCM + 2 * 3
        movem.l (sp)+, d0/a0
        rte

ticks:  .word   0
picture_done:
        .word   0

| The wave has 64 samples to a period, and the chip plays 32563 a second at a step of 2048.
notes:  .irp    hertz, 440, 554, 659, 880, 740, 659, 554, 494
        .word   \hertz * 64 * 2048 / 32563
        .endr

wave:   .set    i, 0
        .rept   1024
        sine    first, i * 4
        sine    third, i * 12
        .set    level, first * 3 / 8 + third / 12
        .if     level < 0
        .set    level, 128 - level
        .endif
        .byte   level
        .set    i, i + 1
        .endr
        .byte   0xFF
        .even

sine_table:
        sine_words 256

| Two quarters of medallions, which the map turns four ways round their corner.
        .macro  stamp_pixel
        .set    u, 2 * (x % 32) + 1
        .set    v, 2 * y + 1
        .if     x >= 32
        .set    colour, 15 - (u + v) / 9 % 8
        .elseif u * u + v * v < 62 * 62
        .set    colour, 8 - (u * u + v * v) / 640 - (u > v)
        .else
        .set    colour, 15
        .endif
        .endm
stamps: paint   8, 4, stamp_pixel

map:    .set    cell, 0
        .rept   64
        .set    column, cell % 8
        .set    row, cell / 8
        .set    turn, (0x0312 >> (4 * (row % 2 * 2 + column % 2))) & 3
        .word   turn * 0x2000 + 4 + (column / 2 + row / 2) % 2 * 4
        .set    cell, cell + 1
        .endr
