// Mallek, the skin builder. It works on the files in its own folder.
#include "platform/console.h"
#include "skinbuilder/builder.h"

namespace {

int skin_main(std::filesystem::path program) {
    const bool built = skin_build(program.remove_filename());
    platform_pause();
    return built ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) { return skin_main(platform_arguments(argc, argv)[0]); }
