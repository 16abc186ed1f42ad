| Asks the drive for the table of contents, then reads sectors 5, 6 and 7 in three different ways, and
| sets its flag. The results are at the addresses below.
        .include "tables.inc"
        .include "mega_cd.inc"
        vectors 0x8000, level4=on_status

        .equ    ANSWERS,      0x08000   | first and last track; the disc's end; where track 1 starts
        .equ    BY_HOST_PORT, 0x10000
        .equ    BY_DMA,       0x20000
        .equ    IN_WORD_RAM,  0x01000

        .equ    CDC_MODE,    0x04
        .equ    CDC_ADDRESS, 0x05
        .equ    CDC_DATA,    0x07
        .equ    CDC_HOST,    0x08
        .equ    CDC_DMA,     0x0A
        .equ    CDD_STATUS,  0x38
        .equ    CDD_COMMAND, 0x42

        .macro  cdc_write register, values:vararg
        move.b  #\register, CDC_ADDRESS(a6)
        .irp    value, \values
        move.b  \value, CDC_DATA(a6)
        .endr
        .endm

start:  lea     0xFF8000, a6
        move.b  #0x10, INTERRUPTS(a6)
        lea     commands, a0
        lea     ANSWERS, a2
        cdc_write 1, #0x22              | data output, and a mark for each sector
        cdc_write 10, #0x84, #0         | decode and store
        moveq   #4 - 1, d1
1:      lea     CDD_COMMAND(a6), a1
        moveq   #10 - 1, d0
2:      move.b  (a0)+, (a1)+
        dbra    d0, 2b
        stop    #0x2000
        dbra    d1, 1b

        moveq   #3, d0
        bsr.s   move_sector
        lea     BY_HOST_PORT, a1
3:      btst    #6, CDC_MODE(a6)
        beq.s   3b
4:      move.w  CDC_HOST(a6), (a1)+
        tst.b   CDC_MODE(a6)
        bpl.s   4b

        moveq   #5, d0
        move.w  #BY_DMA / 8, CDC_DMA(a6)
        bsr.s   move_by_dma
        moveq   #7, d0
        move.w  #IN_WORD_RAM / 8, CDC_DMA(a6)
        bsr.s   move_by_dma
        st      SUB_FLAG(a6)
5:      stop    #0x2700
        bra.s   5b

move_by_dma:
        bsr.s   move_sector
1:      tst.b   CDC_MODE(a6)
        bpl.s   1b
        rts

| Waits for the next sector and starts moving its data, which follow four bytes of header, to d0.
move_sector:
        move.b  #1, CDC_ADDRESS(a6)
        btst    #5, CDC_DATA(a6)
        bne.s   move_sector
        move.b  #8, CDC_ADDRESS(a6)
        move.b  CDC_DATA(a6), d2
        move.b  CDC_DATA(a6), d1
        lsl.w   #8, d1
        move.b  d2, d1
        addq.w  #4, d1
        move.w  d1, d2
        lsr.w   #8, d2
        move.b  #15, CDC_ADDRESS(a6)
        tst.b   CDC_DATA(a6)            | acknowledges it
        move.b  d0, CDC_MODE(a6)
        cdc_write 2, #2047 % 256, #2047 / 256, d1, d2, #0
        rts

on_status:
        move.l  CDD_STATUS(a6), (a2)+
        move.l  CDD_STATUS + 4(a6), (a2)+
        rte

commands:
        .byte   2, 0, 0, 4, 0, 0, 0, 0, 0, 0
        .byte   2, 0, 0, 3, 0, 0, 0, 0, 0, 0
        .byte   2, 0, 0, 5, 0, 1, 0, 0, 0, 0
        .byte   3, 0, 0, 0, 0, 2, 0, 5, 0, 0    | read from 00:02:05
