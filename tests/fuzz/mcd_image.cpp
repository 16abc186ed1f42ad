// Any file as the Mega CD's system program.
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    rig.insert(Image::mega_cd().text(0, input.substr(0, 0x20000)).text(0x124, "BOOT"));
    rig.run(frames_from_reset);
}
