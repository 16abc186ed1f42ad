// Takes the front-end's place, and writes its arguments to the file `arguments`, each in brackets.
#include <filesystem>
#include <fstream>

int wmain(int argc, wchar_t** argv) {
    std::ofstream file{"arguments"};
    for (int i = 1; i < argc; ++i) {
        const std::u8string argument = std::filesystem::path{argv[i]}.u8string();
        file << '[' << reinterpret_cast<const char*>(argument.c_str()) << ']';
    }
    return 0;
}
