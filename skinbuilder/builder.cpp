/*
 * Compiles skin.ini and the pictures it names into skin.vrx. skin_build reads the main section
 * into the header, then the numbered button sections into records, and skin_append_image loads
 * pictures into `slots` along the way. `blob_size` is the running total of the slots and so the
 * next picture's offset, which is why the slots must be written in the order they were loaded. A
 * picture that fails to load is reported and skipped; a missing profile, too many buttons or a
 * failed write makes the build fail.
 */
#include "skinbuilder/builder.h"

#include "platform/files.h"
#include "platform/profile.h"
#include "skinbuilder/skin_file.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <span>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int most_buttons = 65535;
constexpr size_t longest_file_name = 1023;

struct skin {
    fs::path folder;
    skin_header header = {};
    std::vector<skin_button> buttons = {};
    std::vector<std::vector<char>> slots = {}; // the blob, picture by picture
    u64 blob_size = 0;

    // += joins the texts as they are; with / an absolute name would replace the folder.
    fs::path file(const std::string& name) const { return fs::path{folder} += platform_path(name); }
};

// One section of the profile.
struct section {
    const platform_profile& profile;
    std::string name;

    int number(const std::string& key, int fallback = 0) const {
        return platform_profile_number(profile, name, key, fallback);
    }

    int echoed_number(const char* key, int fallback = 0) const {
        const int value = number(key, fallback);
        std::printf("%s: %d\n", key, value);
        return value;
    }

    std::string echoed_text(const char* key, const char* fallback = "",
                            size_t longest = longest_file_name) const {
        std::string value = platform_profile_text(profile, name, key, fallback, longest);
        std::printf("%s: %s\n", key, value.c_str());
        return value;
    }
};

// 0 for anything but a regular file.
u64 skin_file_size(const fs::path& file) {
    std::error_code error;
    const u64 size = fs::file_size(file, error);
    return error ? 0 : size;
}

bool skin_read_file(const fs::path& file, char* buffer, u64 size) {
    // good() is false if the file gives fewer than `size` bytes.
    return std::ifstream{file, std::ios::binary}.read(buffer, static_cast<std::streamsize>(size)).good();
}

// Loads a picture into a zero-padded slot of a multiple of 16 bytes. With blob_size 32, a file of
// 100 bytes takes a slot of 112, gets size 100 and offset 32, and moves blob_size to 144. On
// failure `image` and blob_size stay as they were.
bool skin_append_image(skin& result, const std::string& name, skin_image& image) try {
    const u64 size = skin_file_size(result.file(name));
    const u64 slot_size = (size + skin_image_alignment - 1) / skin_image_alignment * skin_image_alignment;
    // Sizes and offsets are stored as s32, so the whole blob has to stay within that range.
    if (size == 0 || result.blob_size + slot_size > std::numeric_limits<s32>::max()) return false;

    std::vector<char> slot(slot_size);
    if (!skin_read_file(result.file(name), slot.data(), size)) return false;
    // May throw, so it comes before the image and blob_size change.
    result.slots.push_back(std::move(slot));
    image = {static_cast<s32>(size), static_cast<s32>(result.blob_size)};
    result.blob_size += slot_size;
    std::printf("%s load\n", name.c_str());
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

skin_rectangle read_rectangle(const section& from, const std::string& name) {
    const int x1 = from.number(name + "_x1");
    const int y1 = from.number(name + "_y1");
    const int x2 = from.number(name + "_x2");
    const int y2 = from.number(name + "_y2");
    std::printf("%s: %d,%d,%d,%d\n", name.c_str(), x1, y1, x2, y2);
    return {static_cast<u16>(x1), static_cast<u16>(y1), static_cast<u16>(x2), static_cast<u16>(y2)};
}

// Returns the name of the background picture.
std::string read_header(const section& from, skin_header& header) {
    std::printf("main\n");
    // One element is held back, so that the name ends in a zero.
    const std::string name = from.echoed_text("name", "Durvane skin", header.name.size() - 1);
    // Widened with its sign: byte 0xE9 becomes 0xFFE9.
    std::transform(name.begin(), name.end(), header.name.begin(),
                   [](s8 letter) { return static_cast<u16>(s16{letter}); });
    header.landscape = from.echoed_number("landscape");
    header.alpha = from.echoed_number("alpha", 255);
    header.buttons = from.echoed_number("buttons");
    header.game = read_rectangle(from, "game");
    header.touch = read_rectangle(from, "touch");
    const int bg_x = from.number("bg_x");
    const int bg_y = from.number("bg_y");
    std::printf("bg: %d,%d\n", bg_x, bg_y);
    header.bg_x = static_cast<u16>(bg_x);
    header.bg_y = static_cast<u16>(bg_y);
    return from.echoed_text("bg");
}

void read_button(const section& from, skin& result, skin_button& button) {
    std::printf("> %s\n", from.name.c_str());
    // Clamped to the 12 places of `action`; the line printed shows the number as it was read.
    button.actions = std::clamp<int>(from.echoed_number("actions"), 0, button.action.size());
    for (int i = 0; i < button.actions; ++i) {
        // Keys count from 1, places from 0. A place holds 8 bits: 300 is stored, and printed, as
        // 44.
        button.action[i] = from.number("action" + std::to_string(i + 1));
        std::printf("action %d: %d\n", i + 1, button.action[i]);
    }
    button.type = from.echoed_number("type");
    button.percycle = from.echoed_number("percycle", 1);
    button.key = from.number("key");
    std::printf("key: %X\n", static_cast<u32>(button.key));

    // Other types leave position and pictures zero and add nothing to the blob.
    const bool on_screen = button.type == 1 || button.type == 3;
    if (!on_screen) return;
    button.x = static_cast<s16>(from.echoed_number("x"));
    button.y = static_cast<s16>(from.echoed_number("y"));
    for (const auto& [key, image] :
         {std::pair{"press", &button.press}, {"unpress", &button.unpress}, {"touch", &button.touch}}) {
        const std::string name = from.echoed_text(key);
        if (!skin_append_image(result, name, *image)) std::printf("Can't load %s\n", name.c_str());
    }
}

bool write_skin(const skin& result, std::FILE* file) {
    const auto write = [=](const auto& items) {
        return items.empty() ||
               std::fwrite(items.data(), sizeof items[0], items.size(), file) == items.size();
    };
    // The order is the file's layout: offsets count from the end of the records.
    return write(std::span{&result.header, 1}) && write(result.buttons) &&
           std::all_of(result.slots.begin(), result.slots.end(), write);
}

bool report(const char* line, bool success) {
    std::puts(line);
    return success;
}

} // namespace

bool skin_build(const fs::path& folder) try {
    skin result{folder};
    std::printf("exefolder: %s\n", platform_text(folder).c_str());
    std::printf("inifile: %s\n", platform_text(result.file("skin.ini")).c_str());
    const std::optional<platform_profile> profile = platform_profile_open(result.file("skin.ini"));
    if (!profile) return report("Can't open file skin.ini", false);

    const std::string background = read_header({*profile, "main"}, result.header);
    // The header's count is unsigned, so -1 has become 4294967295 and is caught here too. The
    // throw leads to the out-of-memory report.
    if (result.header.buttons > most_buttons) throw std::bad_alloc{};
    // New records are zero, which read_button relies on for the fields it skips.
    result.buttons.resize(result.header.buttons);
    if (!skin_append_image(result, background, result.header.bg)) std::puts("Background png is empty");
    for (u32 i = 0; i < result.header.buttons; ++i)
        read_button({*profile, std::to_string(i + 1)}, result, result.buttons[i]);

    const bool written = platform_replace_file(result.file("skin.vrx"),
                                               [&](std::FILE* file) { return write_skin(result, file); });
    return report(written ? "skin.vrx builded!" : "skin.vrx no access to create!", written);
} catch (const std::bad_alloc&) {
    return report("Can't alloc memory", false);
}
