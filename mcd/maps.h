// What the two 68000s see with a Mega CD attached.
//
//   main   000000  system program         200000  word RAM                A12000  gate array
//          020000  a bank of PRG RAM      400000  backup-RAM cartridge    and the console's own chips
//
//   sub    000000  PRG RAM                0C0000  word RAM, 1M            FF0000  PCM chip
//          080000  word RAM, 2M or dots   FE0000  backup RAM              FF8000  gate array
#pragma once

void mcd_setup_main_map();
void mcd_setup_sub_map();
