| The demo: a flight over a lake at dusk. The pad steers the ship, and the bar shows what is pressed.
        .include "console.inc"
        header  "DURVANE DEMO", level4=on_line, level6=on_frame
        .include "logo.inc"

| Variables
        .equ    frame,        RAM
        .equ    buttons,      RAM + 2
        .equ    ship_x,       RAM + 4
        .equ    ship_y,       RAM + 6
        .equ    next_colour,  RAM + 8
        .equ    shown,        RAM + 12  | the tables below have gone to the VDP
        .equ    scroll_table, RAM + 0x100
        .equ    sprite_table, RAM + 0x500

| Tiles
        .equ    MOUNTAINS, 1
        .equ    SHORE,     MOUNTAINS + 32 * 6
        .equ    SUN,       SHORE + 32 * 4
        .equ    STARS,     SUN + 2 * 16
        .equ    GLYPHS,    STARS + 2
        .equ    BIRD,      GLYPHS + 19
        .equ    FLAME,     BIRD + 4
        .equ    SHIP,      FLAME + 2

| Rows of the screen
        .equ    LOGO_ROW, 3
        .equ    RIDGE_ROW, 13
        .equ    LAKE_ROW, 19
        .equ    SHORE_ROW, 21
        .equ    BAR_ROW, 25

        .equ    BIRDS, 6

start:  move.w  #0x2700, sr
        bsr     setup_vdp
        bsr     draw_scenery
        lea     music, a0
        lea     music_end, a1
        bsr     start_z80
        move.w  #56, ship_x
        move.w  #92, ship_y
        move.l  #sky + 2, next_colour

        vdp_register 0, 0x14            | the horizontal interrupt,
        vdp_register 10, 1              | on every second line
        vdp_register 11, 3              | a scroll value for each line
        vdp_register 18, 0x80 + BAR_ROW
        display_on

main:   addq.w  #1, frame
        bsr     steer
        bsr     scroll_planes
        bsr     place_sprites
        clr.w   shown
1:      stop    #0x2000
        tst.w   shown
        beq.s   1b
        bra.s   main

| ---- Interrupts

| The sky is the backdrop colour, changed on the way down.
on_line:
        move.l  a0, -(sp)
        movea.l next_colour, a0
        vdp_command CRAM, 0
        move.w  (a0)+, VDP_DATA
        move.l  a0, next_colour
        movea.l (sp)+, a0
        rte

on_frame:
        movem.l d0-d3/a0, -(sp)
        move.l  #sky + 2, next_colour
        vdp_command CRAM, 0
        move.w  sky, VDP_DATA
        dma     scroll_table, 224 * 2, VRAM, SCROLL
        dma     sprite_table, (BIRDS + 6) * 4, VRAM, SPRITES
        bsr     read_pad
        move.w  d0, buttons
        bsr.s   draw_bar
        st      shown
        movem.l (sp)+, d0-d3/a0
        rte

| Each cell of `bar` is a glyph and the number of the button that lights it.
draw_bar:
        vdp_command VRAM, WINDOW + (BAR_ROW + 1) * ROW
        lea     bar, a0
        moveq   #40 - 1, d3
1:      moveq   #0, d1
        move.b  (a0)+, d1
        addi.w  #PRIORITY + GLYPHS, d1
        move.b  (a0)+, d2
        btst    d2, d0
        beq.s   2f
        addi.w  #PALETTE, d1
2:      move.w  d1, VDP_DATA
        dbra    d3, 1b
        rts

| ---- Each frame's work

        .macro  steer_by button, position, step, limit
        btst    #\button, buttons + 1
        beq.s   1f
        cmpi.w  #\limit, \position
        beq.s   1f
        addi.w  #\step, \position
1:
        .endm

steer:  steer_by 0, ship_y, -2, 0
        steer_by 1, ship_y, 2, 180
        steer_by 2, ship_x, -2, 0
        steer_by 3, ship_x, 2, 288
        rts

| Returns 256 * sin(d0) in d0.
sine_of:
        andi.w  #255, d0
        add.w   d0, d0
        lea     sine_table, a1
        move.w  (a1, d0.w), d0
        rts

| The nearer a thing, the faster it passes. The name leans, and the lake ripples.
scroll_planes:
        lea     scroll_table, a0
        move.w  frame, d4
        neg.w   d4
        moveq   #0, d7                  | the line
1:      move.w  d4, d1                  | plane A: the shore,
        add.w   d1, d1
        cmpi.w  #RIDGE_ROW * 8, d7
        bcc.s   2f
        moveq   #LOGO_ROW * 8 + 20, d1  | or the name
        sub.w   d7, d1
        asr.w   #2, d1
2:      move.w  d1, (a0)+
        move.w  d4, d1                  | plane B: the stars, or the mountains
        asr.w   #1, d1
        cmpi.w  #RIDGE_ROW * 8, d7
        bcc.s   3f
        asr.w   #3, d1
3:      cmpi.w  #LAKE_ROW * 8, d7
        bcs.s   4f
        move.w  d7, d0
        lsl.w   #3, d0
        add.w   d4, d0
        lsl.w   #2, d0
        bsr.s   sine_of
        asr.w   #7, d0
        add.w   d0, d1
4:      move.w  d1, (a0)+
        addq.w  #1, d7
        cmpi.w  #BAR_ROW * 8, d7
        bne.s   1b
        rts

| Adds a sprite at d1, d2 with the name d3 to the table at a0. d7 counts the links.
        .macro  sprite width, height
        move.w  #((\width - 1) * 4 + \height - 1) * 256, d0
        bsr     add_sprite
        .endm

add_sprite:
        move.w  d2, (a0)
        addi.w  #128, (a0)+
        addq.w  #1, d7
        add.w   d7, d0
        move.w  d0, (a0)+
        move.w  d3, (a0)+
        move.w  d1, (a0)
        addi.w  #128, (a0)+
        rts

place_sprites:
        lea     sprite_table, a0
        moveq   #0, d7
        move.w  ship_x, d1
        move.w  ship_y, d2
        move.w  #PRIORITY + 2 * PALETTE + SHIP, d3
        sprite  4, 2
        subq.w  #7, d1
        addq.w  #5, d2
        move.w  frame, d3
        lsr.w   #2, d3
        andi.w  #1, d3
        addi.w  #PRIORITY + 2 * PALETTE + FLAME, d3
        sprite  1, 1

        move.w  frame, d5               | the birds, each a little behind the last
        moveq   #BIRDS - 1, d6
1:      move.w  d5, d0
        bsr     sine_of
        asr.w   #5, d0
        move.w  d0, d2
        addi.w  #84, d2
        move.w  d5, d1
        neg.w   d1
        asr.w   #1, d1
        addi.w  #340, d1
        andi.w  #511, d1
        subi.w  #32, d1
        move.w  d5, d3
        lsr.w   #3, d3
        andi.w  #2, d3
        addi.w  #2 * PALETTE + BIRD, d3
        sprite  2, 1
        addi.w  #43, d5
        dbra    d6, 1b

        lea     sun_quarters, a2
        moveq   #4 - 1, d6
2:      movem.w (a2)+, d1-d3
        sprite  4, 4
        dbra    d6, 2b
        clr.b   -5(a0)                  | the last link
        rts

sun_quarters:
        .word   196, 84, SUN,       228, 84, SUN + HFLIP
        .word   196, 116, SUN + 16, 228, 116, SUN + 16 + HFLIP

| ---- The scenery

draw_scenery:
        dma     palettes, 48, CRAM, 0
        dma     tiles, (SHIP - MOUNTAINS) * 16, VRAM, MOUNTAINS * 32
        dma     far_names, BAR_ROW * 64, VRAM, PLANE_B
        dma     shore_names, 4 * 64, VRAM, PLANE_A + SHORE_ROW * ROW
        dma     bar_names, 3 * 64, VRAM, WINDOW + BAR_ROW * ROW
        vdp_command VRAM, PLANE_A + LOGO_ROW * ROW + 2 * 3, d4
        bsr     draw_logo

        vdp_command VRAM, SHIP * 32     | the ship is drawn in rows, and a sprite's tiles run in columns
        lea     ship, a0
        moveq   #4 - 1, d0
1:      moveq   #16 - 1, d1
2:      move.l  (a0), VDP_DATA
        lea     16(a0), a0
        dbra    d1, 2b
        lea     4 - 16 * 16(a0), a0
        dbra    d0, 1b
        rts

        .text   2
        .include "demo_art.inc"

sine_table:
        sine_words 256

music:  .incbin "demo_music.bin"
music_end:

| The drum is a sine that sinks and fades. The Z80 reads it through its bank window.
        .section .rodata
drum:   .set    phase, 0
        .set    left, 1024
        .rept   1024
        sine    level, phase / 64
        .byte   128 + level * left / 2400
        .set    phase, phase + 100 + left * left / 3000
        .set    left, left - 1
        .endr
