/*
 * Sets up the emulated machine and carries one frame at a time through it. host_setup comes first:
 * it picks the options and the sound rate, hooks the sound and line outputs to functions here, and
 * makes the picture buffers. Polling then gathers the buttons into host_input, running a frame
 * hands them to the machine while the hooks receive lines and samples, and presenting shows the
 * finished picture. These steps share plain globals without a lock, so the caller has to keep them
 * in turn.
 */
#include "engine/host.h"

#include "core/cartridge.h"
#include "core/console.h"
#include "core/frame.h"
#include "core/pads.h"
#include "sound/driver.h"
#include "video/full_frame.h"
#include "video/render.h"
#include "video/vdp.h"

#include <new>
#include <utility>

namespace {

constexpr u32 engine_options = emu_opt_fm | emu_opt_psg | emu_opt_z80 | emu_opt_stereo | emu_opt_six_button |
                               emu_opt_accurate | emu_opt_accurate_sprites | emu_opt_mcd_pcm |
                               emu_opt_mcd_cdda | emu_opt_mcd_gfx | emu_opt_mcd_sync | emu_opt_mcd_bram_cart;
static_assert(engine_options == 0xBCEF);

// Plain pointers, because a process may exit while the engine's thread still uses them.
u16* host_frame_buffer;
u16* host_rom_buffer;

// Sized for the longest frame: a reset or a state can change the region.
std::array<s16, 2 * sound_longest_frame> host_audio_buffer;
void (*sound_writer)(std::span<const s16> samples);

u32 host_input; // as pad bits

// In stereo each sample is two values, so 735 samples hand on 1,470.
void host_sound_write(s32 samples) {
    if (sound_writer)
        sound_writer(std::span{host_audio_buffer}.first(samples * (option(emu_opt_stereo) ? 2 : 1)));
}

// The renderer leaves the borders of a narrow line as the last wide line had them.
int host_copy_line(int line, const void* pixels) {
    if (line < 0 || line >= screen_height || !host_frame_buffer) return 0;
    const auto [first, count] = draw_output_range();
    u16* row = host_frame_buffer + line * screen_width;
    // A narrow row is blacked whole before its span is copied: first = 32 and count = 256 then
    // fill columns 32 to 287.
    if (count < screen_width) std::fill_n(row, screen_width, 0);
    std::copy_n(static_cast<const u16*>(pixels) + first, count, row + first);
    return 0;
}

int host_video_init() {
    // A failed allocation gives null instead of throwing, so both are checked together at the end.
    host_frame_buffer = new (std::nothrow) u16[screen_width * screen_height]{};
    draw_full_buffer = new (std::nothrow) u8[draw_full_buffer_size]{};
    draw_set_color_format(ColorFormat::rgb565);
    draw_line_end_hook = host_copy_line;
    return host_frame_buffer && draw_full_buffer ? 0 : 1;
}

void host_video_exit() {
    delete[] std::exchange(host_frame_buffer, nullptr);
    delete[] std::exchange(draw_full_buffer, nullptr);
}

} // namespace

int host_setup(void (*write_sound)(std::span<const s16> samples)) {
    emu_options = engine_options;
    sound_rate = 44100;
    core_region_order = region_usa | region_europe << 4 | region_japan_ntsc << 8;
    host_input = 0;
    host_audio_buffer = {};
    sound_writer = write_sound;
    sound_write_hook = host_sound_write;
    core_init();
    return host_video_init();
}

void host_shutdown() {
    host_video_exit();
    core_exit();
}

int host_insert_cartridge(cart_file_state* file) {
    cart_image image;
    const int result = cart_load_rom(file, image);
    cart_file_close(file);
    if (result != 0) return result;
    cart_insert(image);
    // The old words are freed after the new image is in, as the machine may use them until then.
    // The buffer now owns the new ones.
    delete[] std::exchange(host_rom_buffer, image.words.release());
    return 0;
}

void host_input_poll() {
    constexpr std::array<u32, VANTREL_BUTTON_COUNT> pad_bits = {
        pad_up, pad_left, pad_right, pad_down, pad_a, pad_b, pad_c, pad_x, pad_y, pad_z, pad_start, pad_mode};
    std::array<u8, VANTREL_BUTTON_COUNT> host_buttons{};
    // Without a callback the array stays zero, so no button is down.
    if (host_input_cb) host_input_cb(host_buttons.data());

    host_input = 0;
    for (u32 i = 0; i < pad_bits.size(); ++i) host_input |= host_buttons[i] ? pad_bits[i] : 0;

    // A real pad cannot press opposite directions, and some games go wrong when one does.
    for (const u32 opposites : {pad_up | pad_down, pad_left | pad_right}) {
        if ((host_input & opposites) == opposites) clear_bits(host_input, opposites);
    }
}

void host_run_frame() {
    pad_buttons[0] = host_input;
    // sound_out points at the buffer just while the frame runs.
    sound_out = host_audio_buffer.data();
    core_frame();
    sound_out = nullptr;
}

void host_present_frame() {
    if (host_video_cb) host_video_cb(screen_width, screen_height, 16, host_frame_buffer);
}
