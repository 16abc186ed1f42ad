// Any file as a cartridge.
#include "core/console.h"
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    if (!rig.try_insert(input)) return;
    rig.run(frames_from_reset, input.size());
    core_reset(Reset::soft);
    rig.run(1);
}
