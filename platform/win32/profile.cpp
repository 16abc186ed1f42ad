#include "platform/profile.h"

#include "platform/files.h"

#include <fstream>
#include <windows.h>

// Given a bare name, the profile functions would look in the Windows folder.
std::optional<platform_profile> platform_profile_open(const std::filesystem::path& file) {
    if (!std::ifstream{file}) return {};
    return platform_profile{std::filesystem::absolute(file), {}};
}

// The wide functions take any path; the text goes back to the 8-bit characters that the file has.
std::string platform_profile_text(const platform_profile& profile, const std::string& section,
                                  const std::string& key, const std::string& fallback, size_t longest) {
    std::wstring text(longest + 1, L'\0');
    text.resize(GetPrivateProfileStringW(platform_path(section).c_str(), platform_path(key).c_str(),
                                         platform_path(fallback).c_str(), text.data(),
                                         static_cast<DWORD>(text.size()), profile.file.c_str()));
    return platform_text(text).substr(0, longest);
}

int platform_profile_number(const platform_profile& profile, const std::string& section,
                            const std::string& key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(platform_path(section).c_str(), platform_path(key).c_str(),
                                                  fallback, profile.file.c_str()));
}
