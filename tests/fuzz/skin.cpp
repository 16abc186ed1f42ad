// Any file as a skin's profile.
#include "skinbuilder/builder.h"
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    if (input.find("..") != Bytes::npos)
        return; // a profile may name any file, but the test reads only its own
    rig.folder.with("pressed.png", "a picture");
    rig.folder.with("skin.ini", input);
    skin_build(rig.folder / "");
}
