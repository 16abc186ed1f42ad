/*
 * Decodes cheat codes into an address and a word, keeps them in patch_list and writes them into
 * the cartridge or through the bus. patch_load_file refills the list through take_line, which
 * drops what patch_decode rejects. patch_prepare then saves the words underneath, and patch_apply
 * needs those, so the order is load, prepare, apply. After a change to an entry's active flag,
 * another patch_apply brings the cartridge into line.
 */
#include "core/cheats.h"

#include "core/bus.h"

#include <cstdio>
#include <new>
#include <optional>

namespace {

constexpr patch_code no_code = {patch_no_address, 0xFFFF};
constexpr std::string_view white_space = " \t\n\v\f\r";

// An alphabet gives two spellings for each digit.
std::optional<u64> read_number(std::string_view text, std::string_view alphabet) {
    // The alphabet's length sets the base: 64 characters make base 32, and 32 make base 16. The
    // spellings of a digit stand side by side, so halving the position gives its value: 'B' at 2
    // and 'b' at 3 are both 1.
    u64 number = 0;
    for (const char letter : text) {
        const size_t place = alphabet.find(letter);
        if (place == std::string_view::npos) return {};
        number = number * (alphabet.size() / 2) + place / 2;
    }
    return number;
}

// Eight letters of five bits hold the five bytes of the address and the value, shuffled.
patch_code patch_decode_gg(std::string_view letters) {
    const auto number =
        read_number(letters, "AaBbCcDdEeFfGgHhJjKkLlMmNnPpRrSsTtVvWwXxYyZz0O1I2233445566778899");
    if (!number) return no_code;
    const auto byte = [&](u32 place) { return static_cast<u8>(*number >> (8 * place)); };
    // Rotates the byte right by three: 0x0B gives 0x60 from its low three bits and 0x01 from the
    // rest, so 0x61.
    const u32 data_high = bits(byte(1), 2, 0) << 5 | bits(byte(1), 7, 3);
    return {make_long(byte(2), make_word(byte(3), byte(0))), make_word(data_high, byte(4))};
}

patch_code patch_decode_hex(std::string_view address_digits, std::string_view data_digits) {
    constexpr std::string_view alphabet = "00112233445566778899AaBbCcDdEeFf";
    if (address_digits.empty() || address_digits.size() > 6) return no_code;
    if (data_digits.empty() || data_digits.size() > 4) return no_code;
    const auto address = read_number(address_digits, alphabet);
    const auto data = read_number(data_digits, alphabet);
    return address && data ? patch_code{static_cast<u32>(*address), static_cast<u16>(*data)} : no_code;
}

std::string_view trimmed(std::string_view text) {
    // On blank text both searches find nothing: min cuts the prefix at the size, and npos + 1
    // wraps to 0, which leaves an empty view.
    text.remove_prefix(std::min(text.find_first_not_of(white_space), text.size()));
    return text.substr(0, text.find_last_not_of(white_space) + 1);
}

// Returns false when the list can grow no more.
bool take_line(std::string_view line) try {
    constexpr size_t longest_name = 51;
    const std::string_view code = line.substr(0, line.find_first_of(white_space));
    if (code.size() < 8 || code.size() > 11) return true;
    const patch_code decoded = patch_decode(code);
    if (decoded.address == patch_no_address) return true;
    const std::string_view name = trimmed(line.substr(code.size())).substr(0, longest_name);
    patch_list.push_back({decoded, std::string{code}, std::string{name}});
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

} // namespace

patch_code patch_decode(std::string_view text) {
    if (text.size() == 8) return patch_decode_gg(text);
    if (text.size() == 9 && text[4] == '-') return patch_decode_gg(std::string{text}.erase(4, 1));
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? no_code
                                           : patch_decode_hex(text.substr(0, colon), text.substr(colon + 1));
}

int patch_load_file(const char* path) {
    patch_free_list();
    std::FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    std::array<char, 256> line{};
    while (std::fgets(line.data(), line.size(), file) && take_line(line.data())) {
    }
    std::fclose(file);
    return 0;
}

void patch_prepare() {
    for (patch_entry& entry : patch_list) {
        // patch_apply halves the address into a word index and compares addresses for equality, so
        // 0x201 has to become 0x200 first.
        entry.address &= ~1U;
        entry.saved = low_word(bus_read16(entry.address));
        if (entry.name.find("AUTO") != std::string::npos) entry.active = true;
    }
}

void patch_apply() {
    for (auto entry = patch_list.begin(); entry != patch_list.end(); ++entry) {
        // Entries may share a word. An inactive one restores it only if no earlier entry has the
        // address; otherwise, with entry 0 active and entry 1 inactive at 0x200, entry 1 would
        // undo entry 0.
        const auto same_address = [&](const patch_entry& other) { return other.address == entry->address; };
        if (entry->address >= Nalo.romsize) {
            if (entry->active) bus_write16(entry->address, entry->data);
        } else if (entry->active) {
            Nalo.rom[entry->address / 2] = entry->data;
        } else if (std::none_of(patch_list.begin(), entry, same_address)) {
            Nalo.rom[entry->address / 2] = entry->saved;
        }
    }
}

// Puts no saved word back. To undo codes in the ROM, deactivate them and call patch_apply first.
void patch_free_list() { patch_list = {}; }
