// Any file as a list of cheat codes.
#include "core/cheats.h"
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    rig.insert();
    patch_load_file(rig.folder.with("codes", input).c_str());
    patch_prepare();
    patch_apply();
    rig.run(1);
}
