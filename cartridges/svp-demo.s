| The SVP demo. In every frame the 68000 asks the DSP for the next picture and shows the last by DMA.
| The title is the one that the chip is known by.
        .equ    DMA_LAG, 2
        .include "console.inc"
        header  "VIRTUA RACING CHIP: DURVANE DEMO"

        .org    0x800                   | where the DSP starts
        .incbin "svp-demo_dsp.bin"

        .macro  picture_tile
        .set    tile, row / 2 * 48 + column * 2 + row % 2
        .endm
        .include "showcase.inc"

        .equ    shown,      RAM         | the number of the picture in VRAM
        .equ    DRAM,       0x300000
        .equ    XST,        0xA15000
        .equ    XST_STATUS, 0xA15004

start:  move.w  #0x2700, sr
        bsr     setup_showcase
        display_on
        tst.w   XST_STATUS              | an answer from before a reset
        moveq   #0, d7
        move.w  d7, XST

main:   stop    #0x2000
        move.w  XST_STATUS, d0
        btst    #0, d0
        beq.s   main
        move.w  XST, d7
        move.w  d7, shown
        addq.w  #1, d7
        move.w  d7, XST

        btst    #0, d7
        beq.s   1f
        dma     DRAM + 32, PICTURE_WORDS, VRAM, PICTURE
        bra.s   main
1:      dma     DRAM + 0x10000 + 32, PICTURE_WORDS, VRAM, PICTURE
        bra     main
