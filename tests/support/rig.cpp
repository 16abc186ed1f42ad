/*
 * Plays the host for the emulator: its callbacks hand over the held buttons and catch the pictures
 * and the sound. The callbacks are plain functions, so what they share with Rig is static, and two
 * rigs at once would mix their results. Images and saved states travel through files in the rig's
 * folder, because the loader takes a path and the state code takes an open file.
 */
#include "tests/support/rig.h"

#include "core/save_state.h"
#include "engine/host.h"
#include "tools/hash.h"

namespace {

u32 held;
running_hash pictures;

void give_buttons(u8* buttons) {
    // Lists the pad bit for each of the engine's buttons in turn: bit 2 lands in buttons[1], and
    // bit 1 in buttons[3].
    for (const u32 pad_bit : {0, 2, 3, 1, 6, 4, 5, 10, 9, 8, 7, 11}) *buttons++ = bit(held, pad_bit);
}

void take_picture(int width, int height, int /*bits_per_pixel*/, const void* pixels) {
    // This is a view and not a copy, so it holds good just as long as the engine keeps these
    // pixels.
    Rig::picture = {static_cast<const u16*>(pixels), static_cast<size_t>(width * height)};
    pictures.add(Rig::picture);
}

void take_sound(std::span<const s16> samples) {
    Rig::sound.insert(Rig::sound.end(), samples.begin(), samples.end());
}

bool move_state(int direction, const std::string& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    const int result = state_save_load(direction | state_with_machine, file);
    std::fclose(file);
    return result == 0;
}

} // namespace

Image::Image(u32 size) : bytes(size, '\0') {
    // The 68000 starts by reading its stack pointer, here 0x00FFFE00, and its first address,
    // 0x200, where 0x60FE branches to itself.
    words(0, {0x00FF, 0xFE00, 0, 0x200}).text(0x150, "TEST").program({0x60FE});
}

Image Image::mega_cd() { return Image{0x20000}.text(0x124, "BOOT"); }
Image Image::svp(u32 size) { return Image{size}.text(0x150, "Virtua Racing"); }

Image& Image::text(u32 address, const std::string& text) {
    bytes.replace(address, text.size(), text);
    return *this;
}

Image& Image::words(u32 address, const std::vector<u16>& words) {
    Bytes big_endian;
    // Swapped first and then written low byte first, 0x60FE ends up as 60 FE.
    for (const u16 word : words) big_endian += little_endian(swap_bytes(word), 2);
    return text(address, big_endian);
}

Rig::Rig() {
    host_input_cb = give_buttons;
    host_video_cb = take_picture;
}

Rig::~Rig() { host_shutdown(); }

bool Rig::try_insert(const Bytes& image) {
    // Ends the earlier machine, if there was one, so that nothing of it reaches the new image.
    host_shutdown();
    return host_setup(take_sound) == 0 &&
           host_insert_cartridge(cart_file_open(folder.with("image", image).c_str())) == 0;
}

void Rig::insert(const Image& image) {
    if (!try_insert(image.bytes)) throw std::runtime_error{"the image was refused"};
}

void Rig::insert(const char* cartridge_name) {
    if (!try_insert(read_file(cartridge_path(cartridge_name))))
        throw std::runtime_error{"the cartridge was refused"};
}

void Rig::run(int frames, u32 pressed) {
    held = pressed;
    pictures = {};
    sound.clear();
    for (int frame = 0; frame < frames; ++frame) {
        host_input_poll();
        host_run_frame();
        host_present_frame();
    }
    picture_hash = pictures.value;
}

Bytes Rig::save() {
    return move_state(state_write, folder / "state", "wb") ? read_file(folder / "state") : "";
}
bool Rig::load(const Bytes& state) { return move_state(state_read, folder.with("state", state), "rb"); }
