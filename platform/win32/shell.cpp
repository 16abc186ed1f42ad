/*
 * Writes file classes to the registry, starts programs and shows messages through the wide Windows
 * calls. Registering goes from keys to values: write_key opens or creates a key and set_value
 * stores its entries. The first failure ends the work, and what was written before it stays in
 * place. Key and value names arrive as ANSI text, message texts as UTF-8.
 */
#include "platform/shell.h"

#include "platform/files.h"

#include <algorithm>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

std::wstring from_utf8(const char* text) { return fs::path{reinterpret_cast<const char8_t*>(text)}.native(); }

bool set_value(HKEY key, const class_value& value) {
    const auto set = [&](DWORD type, const void* data, size_t size) {
        return RegSetValueExW(key, platform_path(value.name).c_str(), 0, type, static_cast<const BYTE*>(data),
                              static_cast<DWORD>(size)) == ERROR_SUCCESS;
    };
    if (const u32* number = std::get_if<u32>(&value.data)) return set(REG_DWORD, number, sizeof *number);
    const std::wstring& text = std::get<fs::path>(value.data).native();
    // REG_SZ counts bytes with the closing null: "ab" is stored as 6.
    return set(REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool write_key(const class_key& key) {
    const fs::path name = platform_path(key.name);
    HKEY handle = nullptr;
    LSTATUS result = RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_ALL_ACCESS, &handle);
    if (result == ERROR_FILE_NOT_FOUND) {
        result = RegCreateKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_WRITE, nullptr, &handle, nullptr);
    }
    if (result != ERROR_SUCCESS) return false;
    // The result is kept so that the handle is closed even when a value fails.
    const bool set = std::all_of(key.values.begin(), key.values.end(),
                                 [&](const class_value& value) { return set_value(handle, value); });
    return RegCloseKey(handle) == ERROR_SUCCESS && set;
}

// A command line is split so that backslashes count double before a quote, and only there.
std::wstring as_one_argument(const std::wstring& argument) {
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t letter : argument) {
        // The backslashes are already in the text; as many more, and one for the quote, turn a\"b
        // into a\\\"b.
        if (letter == L'"') text.append(backslashes + 1, L'\\');
        backslashes = letter == L'\\' ? backslashes + 1 : 0;
        text += letter;
    }
    return text.append(backslashes, L'\\') + L'"';
}

} // namespace

const char* const platform_frontend_name = "gui.exe";
const char* const platform_engine_name = "vantrel.dll";

fs::path platform_own_path(const fs::path& /*started_as*/) {
    std::wstring path(UNICODE_STRING_MAX_CHARS, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

bool platform_register_classes(std::span<const class_key> keys) {
    return std::all_of(keys.begin(), keys.end(), write_key);
}

bool platform_start_program(const fs::path& program, const fs::path& argument) {
    // CreateProcessW may write to the command line, so it needs a buffer of its own. The program
    // comes first, as argv[0].
    std::wstring command_line = as_one_argument(program.native()) + L' ' + as_one_argument(argument.native());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void platform_show_message(const char* title, const char* text) {
    MessageBoxW(nullptr, from_utf8(text).c_str(), from_utf8(title).c_str(), MB_OK);
}
