// Any file as a cartridge with the SVP. A short one is taken as the DSP's program.
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    const bool whole = input.size() > 0x800;
    rig.insert(Image::svp().text(whole ? 0 : 0x800, input).text(0x150, "Virtua Racing"));
    rig.run(whole ? frames_from_reset : 1);
}
