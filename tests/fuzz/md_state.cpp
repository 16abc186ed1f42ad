// Any file as a Mega Drive state. One without the magic replaces the end of a good state, where the
// chips' records are.
#include "tests/fuzz/target.h"

void fuzz(Rig& rig, const Bytes& input) {
    static const Bytes good = (rig.insert("demo"), rig.run(frames_from_reset), rig.save());
    const size_t kept = good.size() - std::min(input.size(), good.size());
    rig.insert("demo");
    rig.load(input.starts_with("Nalo") ? input : good.substr(0, kept) + input);
    rig.run(2);
}
