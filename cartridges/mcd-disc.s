| A system program for the tests: all that it does is start the sub CPU, which reads the disc.
        .include "console.inc"
        header  "DURVANE DISC TEST", "MCD BOOT PROGRAM"
        .include "mega_cd.inc"

start:  start_sub_cpu sub_program, sub_program_end
        bset    #DMNA, MEMORY_MODE(a6)
1:      stop    #0x2700
        bra.s   1b

sub_program:
        .incbin "mcd-disc_sub.bin"
sub_program_end:
