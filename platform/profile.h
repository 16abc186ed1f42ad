// Profile files: sections in brackets with key=value lines, read by the rules of Windows. Names are in any
// case; blanks and a pair of quotes around a value are dropped; a line that begins with ; is a comment.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct platform_profile {
    std::filesystem::path file;
    std::map<std::string, std::map<std::string, std::string>> sections; // where the system has no reader
};

std::optional<platform_profile> platform_profile_open(const std::filesystem::path& file);

std::string platform_profile_text(const platform_profile& profile, const std::string& section,
                                  const std::string& key, const std::string& fallback, size_t longest);

// Reads as much of the value as is a number: 0x1F, -5, or the 12 of 12abc.
int platform_profile_number(const platform_profile& profile, const std::string& section,
                            const std::string& key, int fallback);
