/*
 * Loads an INI file into nested maps, from section to key to text, and looks values up in them.
 * Names are lower-cased both on loading and on lookup, so the case of ASCII letters does not
 * count. Values stay text until platform_profile_number turns one into a number.
 */
#include "platform/profile.h"

#include "common/types.h"

#include <fstream>

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\v\f\x1A";
    // If all is blank, the first search gives npos, which min cuts to the length; the second gives
    // npos too, and adding 1 makes it 0, so the result is empty.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::string_view unquoted(std::string_view text) {
    const bool quoted =
        text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
    return quoted ? text.substr(1, text.size() - 2) : text;
}

std::string folded(std::string_view name) {
    std::string lower{name};
    for (char& letter : lower) letter = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
    return lower;
}

// Any other character gives npos, which as a u32 is 0xFFFFFFFF and so ends the number in every
// base.
u32 digit_value(char letter) { return static_cast<u32>(std::string_view{"0123456789abcdef"}.find(letter)); }

// A number that is too large wraps.
int leading_number(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const u32 base = text.starts_with("0x")   ? 16
                     : text.starts_with("0o") ? 8
                     : text.starts_with("0b") ? 2
                                              : 10;
    if (base != 10) text.remove_prefix(2);

    // Reading stops at the first character that is no digit of the base: 12abc gives 12, and 0b12
    // gives 1.
    u32 number = 0;
    for (const char letter : folded(text)) {
        if (digit_value(letter) >= base) break;
        number = number * base + digit_value(letter);
    }
    return static_cast<int>(negative ? 0 - number : number);
}

} // namespace

// Of two sections or keys with one name, the first holds.
std::optional<platform_profile> platform_profile_open(const std::filesystem::path& file) {
    std::error_code error;
    std::ifstream stream;
    if (std::filesystem::is_regular_file(file, error)) stream.open(file, std::ios::binary);
    if (!stream.is_open()) return {};

    platform_profile profile{file, {}};
    // Null before the first section and inside a repeated one, whose keys are then skipped. Map
    // nodes do not move, so the pointer outlasts later insertions.
    std::map<std::string, std::string>* section = nullptr;
    for (std::string whole; std::getline(stream, whole);) {
        constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
        const size_t start = whole.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
        // Going through c_str ends the line at its first NUL; trimming also takes the \r of a
        // Windows line end.
        const std::string_view line = trimmed(whole.c_str() + start);
        const size_t equals = line.find('=');
        if (line.starts_with('[') && line.find(']') != line.npos) {
            const auto [place, is_new] =
                profile.sections.try_emplace(folded(trimmed(line.substr(1, line.rfind(']') - 1))));
            section = is_new ? &place->second : nullptr;
        } else if (section && !line.starts_with(';') && equals != line.npos) {
            // The first equals sign splits the line: a=b=c gives the key a the text b=c.
            section->emplace(folded(trimmed(line.substr(0, equals))),
                             unquoted(trimmed(line.substr(equals + 1))));
        }
    }
    return profile;
}

std::string platform_profile_text(const platform_profile& profile, const std::string& section,
                                  const std::string& key, const std::string& fallback, size_t longest) {
    const auto keys = profile.sections.find(folded(section));
    const bool present = keys != profile.sections.end() && keys->second.contains(folded(key));
    return (present ? keys->second.at(folded(key)) : fallback).substr(0, longest);
}

int platform_profile_number(const platform_profile& profile, const std::string& section,
                            const std::string& key, int fallback) {
    const std::string text = platform_profile_text(profile, section, key, "", std::string::npos);
    // Trimmed again because quotes may have kept blanks around the digits. Text without a leading
    // number gives 0, not the fallback.
    return text.empty() ? fallback : leading_number(trimmed(text));
}
