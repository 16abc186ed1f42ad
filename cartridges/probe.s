| For the tests: does what games do to the hardware, and leaves one word in RAM for each finding.
        .include "console.inc"
        header  "DURVANE PROBE"

        .macro  report value=d0
        move.w  \value, (a5)+
        .endm

| Waits until this bit of the VDP's status has the other value than `while` branches on.
        .macro  await bit, while
9:      btst    #\bit, VDP_CONTROL + 1
        b\while 9b
        .endm

        .macro  await_vblank
        await   3, ne
        await   3, eq
        .endm

        .macro  lines_for_dma
        move.b  VDP_COUNTER, d6
        dma     0, 1020, VRAM, 0
        bsr     settle
        moveq   #0, d0
        move.b  VDP_COUNTER, d0
        sub.b   d6, d0
        report
        .endm

start:  move.w  #0x2700, sr
        bsr     setup_vdp
        lea     RAM, a5
        display_on

        await_vblank                    | the line on which the blanking begins
        move.w  VDP_COUNTER, d0
        lsr.w   #8, d0
        report

        await   3, ne                   | the horizontal blankings from then to the next
        moveq   #0, d0
1:      await   2, eq
        await   2, ne
        addq.w  #1, d0
        btst    #3, VDP_CONTROL + 1
        beq.s   1b
        report

        await_vblank                    | the lines that a DMA takes, out of the picture and in it
2:      cmpi.b  #0xEC, VDP_COUNTER
        bne.s   2b
        lines_for_dma
3:      cmpi.b  #10, VDP_COUNTER
        bne.s   3b
        lines_for_dma

        lea     z80_counter, a0         | how often the Z80 had counted on, of 200 times that its bus was taken
        lea     z80_counter_end, a1
        bsr     start_z80
        moveq   #0, d0
        move.w  #200 - 1, d1
4:      take_z80_bus
        move.b  Z80_RAM + 0x100, d2
        release_z80_bus
        cmp.b   d2, d3
        beq.s   5f
        addq.w  #1, d0
5:      move.b  d2, d3
        dbra    d1, 4b
        report

        lea     RAM + 0x1000, a0        | the result of code that was written to RAM, and then changed
        move.l  #0x70114E75, (a0)       | moveq #0x11, d0; rts
        jsr     (a0)
        move.w  d0, d1
        move.b  #0x22, 1(a0)
        jsr     0xE01000
        add.w   d1, d0
        report

6:      await_vblank                    | the pad, from now on
        bsr     read_pad
        move.w  d0, (a5)
        bra.s   6b

| Lets the line end, so that what is left of a DMA has been paid for.
settle: moveq   #50, d0
1:      dbra    d0, 1b
        rts

z80_counter:
        .byte   0x21, 0x00, 0x01        | ld hl, 0x100
        .byte   0x34                    | inc (hl)
        .byte   0x18, 0xFD              | jr back to that
z80_counter_end:
