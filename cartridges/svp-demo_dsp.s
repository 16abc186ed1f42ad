| The SVP demo's DSP program. For the frame number t that the 68000 sends, it draws 192 by 112 pixels of
|
|     (2 * slow[x + t] * slow[y + t] + 2 * slow[2 * y - t] * fast[x - t]) / 65536, modulo 16
|
| into the half of DRAM that bit 0 of t names, and sends t back. The waves have 128 entries.
        .include "tables.inc"
        .include "ssp1601.inc"

| RAM0 and RAM1 each have a wave in their upper half, and a factor for the line in word 0.
        .equ    WAVE, 128
        .equ    time, 1
        .equ    line, 2
        .equ    count, 3
        .equ    pixels, 4
        .equ    line_start, 5

        .equ    RINGS_OF_128, 7
        .equ    WINDOWS_ON, 0x60

        .macro  count_down loop
        ld_variable count
        alu     SUB, CONSTANT, 1
        st_variable count
        dsp_bra IF_NOT_ZERO, \loop
        .endm

        .macro  repeat times
        ldi     rA, \times
        alu_word AND, 0xFFFF            | clears the low half
        st_variable count
        .endm

        origin  0x400
        ldi     rST, WINDOWS_ON
        ldi     rPMC, routine_image     | PM1 reads the image,
        ldi     rPMC, 0x0800
        ld      rBLIND, rPM1
        ldi     rPMC, 0                 | and PM4 writes the program RAM
        ldi     rPMC, 0x081C
        ld      rPM4, rBLIND
        repeat  routine_length
        at      copy_routine
        ld      rPM4, rPM1
        count_down copy_routine

        ldi_pointer 0, WAVE             | the waves follow it
        ldi_pointer 4, WAVE
        repeat  128
        at      copy_waves
        st_pointed P0 + UP, rPM1
        st_pointed P4 + UP, rPM1
        count_down copy_waves
        ldi     rST, RINGS_OF_128

        at      wait
        ld      rA, rPM0
        alu     AND, CONSTANT, 2
        dsp_bra IF_ZERO, wait
        ld      rA, rXST
        st_variable time
        dsp_call ALWAYS, draw
        ld_variable time
        ld      rXST, rA
        dsp_bra ALWAYS, wait

| ---- What runs from the program RAM

        at      routine_image
        origin  0

| A colour moved to each of the four places of a word.
        .irp    shift, 12, 8, 4, 0
        .set    colour, 0
        .rept   16
        .word   colour << \shift
        .set    colour, colour + 1
        .endr
        .endr

| Points a pointer at the wave's entry A.
        .macro  aim pointer
        alu     OR, CONSTANT, WAVE
        ld_pointer \pointer, rA
        .endm

        .macro  pixel place
        mld     P0 + UP_IN_RING, P7
        mpya    P3, P4 + UP_IN_RING
        alu     ADD, REGISTER, rP
        alu     AND, CONSTANT, 15
        alu     ADD, CONSTANT, 16 * \place
        ld_program rA
        .if     \place
        alu     OR, VARIABLE, pixels
        .endif
        st_variable pixels
        .endm

        at      draw
        alu     AND, CONSTANT, 1
        dsp_bra IF_ZERO, first_half
        ldi     rA, 0x8000
        at      first_half
        alu     ADD, CONSTANT, 16       | the first tile is left free
        st_variable line_start
        alu     AND, CONSTANT, 0
        st_variable line

        at      next_line
        ld_variable line_start          | PM4 writes along a line of cells that are sixteen lines tall
        ld      rPMC, rA
        ldi     rPMC, 0x4018
        ld      rPM4, rBLIND

        ld_variable line
        alu     ADD, VARIABLE, time
        aim     P1
        ld_pointed rX, P1
        st_pointed P7, rX
        ld_variable line
        alu     ADD, VARIABLE, line
        alu     SUB, VARIABLE, time
        aim     P1
        ld_pointed rX, P1
        st_pointed P3, rX
        ld_variable time
        aim     P0
        alu     AND, CONSTANT, 0
        alu     SUB, VARIABLE, time
        aim     P4

        repeat  192 / 4
        at      next_word
        .irp    place, 0, 1, 2, 3
        pixel   \place
        .endr
        ld      rPM4, rA
        count_down next_word

        ld_variable line
        alu     ADD, CONSTANT, 1
        st_variable line
        alu     AND, CONSTANT, 15
        ld_variable line_start
        dsp_bra IF_NOT_ZERO, same_cells
        alu_word ADD, 23 * 32
        at      same_cells
        alu     ADD, CONSTANT, 2
        st_variable line_start
        ld_variable line
        alu     SUB, CONSTANT, 112
        dsp_bra IF_NOT_ZERO, next_line
        ld      rPC, rSTACK
        at      routine_length

        .set    i, 0
        .rept   128
        sine    slow, i * 2
        sine    fast, i * 4
        .word   slow * 2, fast * 2
        .set    i, i + 1
        .endr
