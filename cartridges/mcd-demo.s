| A system program for the Mega CD. It starts the sub CPU, has it draw a turning picture into word RAM for
| every frame, and shows that by DMA. Every other 64 frames the picture comes back as two 1M banks.
        .include "console.inc"
        header  "DURVANE MEGA CD DEMO", "MCD BOOT PROGRAM", level6=on_frame
        .include "mega_cd.inc"
        .include "mcd_protocol.inc"

        .macro  picture_tile
        .set    tile, column * 14 + row
        .endm
        .include "showcase.inc"

        .equ    frame,     RAM
        .equ    frame_due, RAM + 2
        .equ    WORD_RAM,  0x200000

start:  move.w  #0x2700, sr
        bsr     setup_showcase
        lea     0xA12000, a6
        clr.b   MAIN_FLAG(a6)
        start_sub_cpu sub_program, sub_program_end
        bsr     wait_for_sub
        display_on
        move.w  #0x2000, sr

main:   addq.w  #1, frame
        move.w  frame, MAIN_WORDS(a6)
        btst    #MODE_1M, MEMORY_MODE(a6)
        bne.s   1f
        bset    #DMNA, MEMORY_MODE(a6)
1:      bsr     ask_sub
        clr.b   frame_due
2:      tst.b   frame_due
        beq.s   2b

| Word RAM answers a DMA one word late, so each transfer names the word after its first.
        btst    #MODE_1M, MEMORY_MODE(a6)
        bne.s   3f
        vdp_register 15, 2
        dma     WORD_RAM + IMAGE + 2, PICTURE_WORDS, VRAM, PICTURE
        bra     main

3:      vdp_register 15, 4              | one bank has the even words and the other the odd ones
        dma     WORD_RAM + IMAGE / 2 + 2, PICTURE_WORDS / 2, VRAM, PICTURE
        bsr.s   ask_sub
        dma     WORD_RAM + IMAGE / 2 + 2, PICTURE_WORDS / 2, VRAM, PICTURE + 2
        bra     main

ask_sub:
        addq.b  #1, MAIN_FLAG(a6)
wait_for_sub:
        move.b  MAIN_FLAG(a6), d0
        not.b   d0
1:      cmp.b   SUB_FLAG(a6), d0
        bne.s   1b
        rts

on_frame:
        move.b  #1, (a6)                | the sub CPU's level 2
        st      frame_due
        rte

sub_program:
        .incbin "mcd-demo_sub.bin"
sub_program_end:
