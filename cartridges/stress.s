| The busiest frame that a game is likely to ask for, as a benchmark: neither processor ever waits, both
| planes are full and scroll by the line, and there are a window, 80 sprites, DMA and ten voices.
        .include "console.inc"
        header  "DURVANE STRESS", level6=on_frame

        .equ    frame,        RAM
        .equ    frame_due,    RAM + 2
        .equ    scroll_table, RAM + 0x100
        .equ    sprite_table, RAM + 0x500
        .equ    scratch,      RAM + 0x1000

        .equ    TILES, 512

| Steps the generator in d7, whose low word is the result.
        .macro  random
        mulu.w  #25173, d7
        addi.w  #13849, d7
        move.w  d7, d0
        rol.w   #5, d0
        eor.w   d7, d0
        .endm

start:  move.w  #0x2700, sr
        bsr     setup_vdp
        lea     driver, a0
        lea     driver_end, a1
        bsr     start_z80

        moveq   #1, d7
        vdp_command CRAM, 0
        moveq   #64 - 1, d1
        move.w  #0x0EEE, d2
        bsr     write_random
        vdp_command VRAM, 0
        move.w  #TILES * 16 - 1, d1
        move.w  #0x7373, d2             | so that some pixels are transparent
        bsr     write_random
        vdp_command VRAM, PLANE_A       | and the window and plane B
        move.w  #3 * 64 * 32 - 1, d1
        move.w  #0xF800 + TILES - 1, d2
        bsr     write_random

        lea     sprite_table, a0
        moveq   #1, d1
1:      random
        move.w  d0, (a0)+
        andi.w  #0x0F00, d0
        add.w   d1, d0
        move.w  d0, (a0)+
        random
        andi.w  #0xF800 + TILES / 2 - 1, d0
        move.w  d0, (a0)+
        move.w  d7, (a0)+
        addq.w  #1, d1
        cmpi.w  #80, d1
        bls.s   1b
        clr.b   -5(a0)

        vdp_register 11, 3
        vdp_register 18, 3
        display_on
        move.w  #0x2000, sr

| Whenever no frame is due, a mix of everyday instructions.
main:   lea     scratch, a0
        lea     start, a1
        moveq   #16 - 1, d6
1:      move.w  (a1)+, d0
        add.w   d0, d1
        move.l  4(a0), d2
        eor.l   d1, d2
        lsr.w   #3, d2
        andi.w  #0xFF, d0
        move.b  (a0, d0.w), d3
        cmp.b   d3, d2
        bcs.s   2f
        addq.b  #1, d3
        swap    d1
2:      move.l  d2, (a0)+
        bsr.s   leaf
        dbra    d6, 1b
        bclr    #0, frame_due
        beq.s   main
        bsr.s   animate
        bra.s   main

leaf:   move.w  d3, d4
        sub.w   d2, d4
        rts

| d1 + 1 random words, of the bits in d2.
write_random:
        random
        and.w   d2, d0
        move.w  d0, VDP_DATA
        dbra    d1, write_random
        rts

| Steps the coordinate at (a0) by d1, and keeps it on a screen of that size.
        .macro  drift size
        move.w  (a0), d0
        add.w   d1, d0
        andi.w  #511, d0
8:      cmpi.w  #\size + 120, d0
        bcs.s   9f
        subi.w  #\size, d0
        bra.s   8b
9:      cmpi.w  #120, d0
        bcc.s   7f
        addi.w  #120, d0
7:      move.w  d0, (a0)
        .endm

animate:
        addq.w  #1, frame
        lea     scroll_table, a0
        move.w  frame, d0
        move.w  d0, d1
        move.w  #224 - 1, d6
1:      move.w  d0, (a0)+
        move.w  d1, (a0)+
        addq.w  #1, d0
        subq.w  #3, d1
        dbra    d6, 1b

        lea     sprite_table, a0
        moveq   #80 - 1, d6
2:      moveq   #3, d1
        and.w   d6, d1
        addq.w  #1, d1
        drift   224
        addq.l  #6, a0
        eori.w  #7, d1
        drift   320
        addq.l  #2, a0
        dbra    d6, 2b
        rts

on_frame:
        movem.l d0-d3, -(sp)
        dma     scroll_table, 224 * 2, VRAM, SCROLL
        dma     sprite_table, 80 * 4, VRAM, SPRITES
        dma     scratch, 1024, VRAM, TILES * 32
        move.b  #1, frame_due
        movem.l (sp)+, d0-d3
        rte

driver: .incbin "stress_sound.bin"
driver_end:
        .even

        .section .rodata                | for the Z80's window
        .fill   256, 1, 0x5A
