// Any file as a Mega CD state, loaded over a running machine so that a few chunks are enough.
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    static const Bytes good = (rig.insert("mcd-demo"), rig.run(frames_from_reset), rig.save());
    rig.insert("mcd-demo");
    rig.load(good);
    rig.load(input);
    rig.run(2);
}
