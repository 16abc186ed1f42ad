// What a cartridge carries besides its program. The header tells some of it; the rest is known by title.
#include "core/bus.h"
#include "core/cartridge.h"
#include "core/save_memory.h"
#include "svp/svp.h"

#include <string_view>

namespace {

enum : u32 {
    header_title = 0x150,
    header_checksum = 0x18E,
    header_save_mark = 0x1B0,
    header_save_kind = 0x1B3,
    header_save_start = 0x1B4,
    header_save_end = 0x1B8,
    header_regions = 0x1F0,
};

constexpr u32 largest_eeprom = 0x2000;
constexpr u32 usual_battery_ram = 0x4000; // for a header that declares none

struct title_rule {
    std::array<std::string_view, 3> titles;
    eeprom_wiring wiring;
    u32 start = 0; // and `end`: the window, for a header that does not declare it
    u32 end = 0;
    std::array<u16, 4> checksums = {}; // for a title that says too little
};

// The first match wins, and a title matches by its beginning.
constexpr title_rule title_rules[] = {
    {{"COLLEGE SLAM", "VARNO TELMAK BIGHURT BASEBAL"}, {3, 2, 0, 0, 0}},
    {{"NBA JAM TOURNAMENT EDITION", "NFL QUARTERBACK CLUB"}, {2, 2, 0, 0, 0}},
    {{"NBA JAM"}, {2, 0, 1, 0, 1}},
    {{"NHLPA HOCKEY '93", "NHLPA Hockey '93", "RINGS OF POWER"}, {0, 0, 6, 7, 7}, 0x200000, 0x200000},
    {{"MICRO MACHINES II"}, {2, 0, 1, 0, 7}, 0x300000, 0x380001},
    {{"        "}, {2, 0, 1, 0, 7}, 0x300000, 0x380001, {0x165E, 0x168B, 0xCEE0, 0x2C41}},
};
constexpr eeprom_wiring default_wiring = {0, 3, 1, 0, 0};

// 0 when the image has the text at the address.
int cart_header_compare(u32 address, std::string_view text) {
    for (const char letter : text) {
        if (m68k_byte(Nalo.rom, address++) != static_cast<u8>(letter)) return 1;
    }
    return 0;
}

bool titled(std::string_view title) {
    return !title.empty() && cart_header_compare(header_title, title) == 0;
}

bool matches(const title_rule& rule) {
    const bool checksum_fits =
        rule.checksums[0] == 0 ||
        std::count(rule.checksums.begin(), rule.checksums.end(), Nalo.rom[header_checksum / 2]);
    return checksum_fits && std::any_of(rule.titles.begin(), rule.titles.end(), titled);
}

void set_window(u32 start, u32 end) {
    sram.start = start & m68k_address_mask;
    sram.end = end & m68k_address_mask;
}

// Returns the size of the memory, or 0 when the header declares none that can be used.
u32 read_declared_window() {
    if (cart_header_compare(header_save_mark, "RA") != 0) return 0;
    const u32 start = bus_read32(header_save_start);
    const u32 end = bus_read32(header_save_end);
    Nalo.m.sram_reg = sram_decided;

    if (bit(m68k_byte(Nalo.rom, header_save_kind), 6)) {
        Nalo.m.sram_reg |= sram_is_eeprom;
        set_window(start & ~1U, end);
        return largest_eeprom;
    }
    set_window(start & ~0xFFU, end | 1);
    const auto size = static_cast<s32>((end | 1) - (start & ~0xFFU) + 1);
    if (size <= 0) return 0;
    const u32 addressable = sram.end >= sram.start ? sram.end - sram.start + 1 : 0;
    return std::max(std::min<u32>(size, addressable), largest_eeprom);
}

void apply_title_rule() {
    const auto* rule = std::find_if(std::begin(title_rules), std::end(title_rules), matches);
    const bool found = rule != std::end(title_rules);
    static_cast<eeprom_wiring&>(sram) = found ? rule->wiring : default_wiring;
    if (found && rule->start != 0) {
        set_window(rule->start, rule->end);
        Nalo.m.sram_reg = sram_decided | sram_is_eeprom;
    }
}

} // namespace

void cart_detect() {
    Nalo.m.sram_reg = 0;
    u32 size = read_declared_window();
    if (size == 0) {
        size = usual_battery_ram;
        set_window(sram_usual_start, sram_usual_start + size - 1);
    }
    if (!sram_allocate(size)) return;

    apply_title_rule();
    if (titled("KOVA TELI'S SOCCER") || titled("MICRO MACHINES II"))
        std::fill(sram.data.begin(), sram.data.end(), 0xFF);

    // Read as a list of regions, the word would also name the USA.
    if (cart_header_compare(header_regions, "EUROPE") == 0) {
        Nalo.rom[header_regions / 2] = make_word('E', ' ');
        Nalo.rom[header_regions / 2 + 1] = make_word(' ', ' ');
    }
    if (titled("Virtua Racing") || titled("VIRTUA RACING")) svp_init();
}
