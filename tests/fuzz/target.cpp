/*
 * Hands each fuzzer input to `fuzz` with one rig shared by the whole process.
 */
#include "tests/fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static Rig rig;
    fuzz(rig, {reinterpret_cast<const char*>(data), size});
    return 0;
}
