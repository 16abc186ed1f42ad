// durvane-headless: runs the machine in the engine's own set-up, as fast as it goes and without a window.
#include "engine/host.h"
#include "engine/state_file.h"
#include "sound/driver.h"
#include "tools/hash.h"
#include "tools/media_files.h"
#include "video/vdp.h"

#include <charconv>
#include <chrono>
#include <cinttypes>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr const char* usage = R"(usage: durvane-headless CARTRIDGE --frames N [OPTION]...

Runs N frames, then prints the speed, one hash over all pictures and one over the sound.

  --press FRAME:BUTTONS  hold these from that frame (the first is 0) until the next --press, as in
                         120:right,b; the names are up down left right a b c x y z start mode,
                         and none releases all
  --picture FILE.png     write the last frame
  --sound FILE.wav       write the sound
  --load-state FILE      load a state before the first frame
  --save-state FILE      save a state after the last frame
  --no-hash              leave the hashing out, for measurements
  --help                 print this
)";

using Buttons = std::array<u8, VANTREL_BUTTON_COUNT>;

// Cartridge and frames are optional so that parse can tell a missing one from a given one. With
// help set they may both be empty, so nothing may dereference them until main has dealt with help.
struct request {
    std::optional<std::string> cartridge, picture, sound, load_state, save_state;
    std::optional<u32> frames;
    std::map<u32, Buttons> presses;
    bool hash = true;
    bool help = false;
};

void require(bool condition, const std::string& complaint) {
    if (!condition) throw std::runtime_error{complaint};
}

// Only digits that make up the whole text pass: "12x" stops at the x instead of the closing null,
// while an empty text, a minus sign or a number beyond 32 bits makes from_chars report an error.
u32 parse_number(const std::string& text) {
    u32 number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    require(error == std::errc{} && *end == '\0', "'" + text + "' is not a number of frames");
    return number;
}

void parse_press(const std::string& text, request& wish) {
    // A name's place here is the index of the byte it sets for the engine, so this order matters
    // and differs from that of the usage text.
    constexpr std::array names = {"up", "left", "right", "down", "a",     "b",
                                  "c",  "x",    "y",     "z",    "start", "mode"};
    const size_t colon = text.find(':');
    require(colon != std::string::npos, "--press takes FRAME:BUTTONS, not '" + text + "'");

    // The entry starts with everything released, and a second --press for the same frame replaces
    // the first. "120:right,b" sets bytes 2 and 5 of entry 120; "none" passes the check below but
    // sets nothing.
    Buttons& buttons = wish.presses[parse_number(text.substr(0, colon))] = {};
    std::istringstream list{text.substr(colon + 1)};
    for (std::string name; std::getline(list, name, ',');) {
        const auto* found = std::find(names.begin(), names.end(), name);
        require(found != names.end() || name == "none", "there is no button '" + name + "'");
        if (found != names.end()) buttons[found - names.begin()] = 1;
    }
}

request parse(const std::vector<std::string>& words) {
    request wish;
    const std::map<std::string, std::optional<std::string>*> files = {{"--picture", &wish.picture},
                                                                      {"--sound", &wish.sound},
                                                                      {"--load-state", &wish.load_state},
                                                                      {"--save-state", &wish.save_state}};

    // The loop has no step of its own: next moves past each word here, and past an option's value
    // when value() is called.
    for (auto next = words.begin(); next != words.end();) {
        const std::string& word = *next++;
        const auto value = [&] {
            require(next != words.end(), word + " needs a value");
            return *next++;
        };
        if (word == "--help") {
            wish.help = true;
        } else if (word == "--no-hash") {
            wish.hash = false;
        } else if (word == "--frames") {
            wish.frames = parse_number(value());
        } else if (word == "--press") {
            parse_press(value(), wish);
        } else if (files.contains(word)) {
            *files.at(word) = value();
        } else {
            // A word without dashes is the cartridge, but only once; a second one is refused just
            // like an unknown option.
            require(!word.starts_with("--") && !wish.cartridge,
                    "unexpected argument '" + word + "' (try --help)");
            wish.cartridge = word;
        }
    }
    require(wish.help || (wish.cartridge && wish.frames), "a cartridge and --frames are needed (try --help)");
    return wish;
}

// What the engine's callbacks work on.
bool hashing;
// Stays as it is between the frames that have a --press, which is what keeps a button down. It
// starts with all buttons released.
Buttons held;
running_hash picture_hash;
running_hash sound_hash;
// Only a view of the engine's pixels, not a copy, so finish must use it before it shuts the host
// down.
std::span<const u16> last_picture;
std::optional<WavFile> wav;

void give_buttons(u8* buttons) { std::copy(held.begin(), held.end(), buttons); }

void take_picture(int width, int height, int /*bits_per_pixel*/, const void* pixels) {
    last_picture = {static_cast<const u16*>(pixels), static_cast<size_t>(width * height)};
    if (hashing) picture_hash.add(last_picture);
}

void take_sound(std::span<const s16> samples) {
    if (hashing) sound_hash.add(samples);
    if (wav) wav->write(samples);
}

// The callbacks are in place before anything is presented, and the cartridge goes in before the
// state is loaded. Any failure throws and ends in main's handler.
void start(const request& wish) {
    require(host_setup(take_sound) == 0, "out of memory");
    host_input_cb = give_buttons;
    host_video_cb = take_picture;

    cart_file_state* file = cart_file_open(wish.cartridge->c_str());
    require(file, "cannot open " + *wish.cartridge);
    require(host_insert_cartridge(file) == 0,
            "cannot load " + *wish.cartridge + ": it is empty, too large or not a file");
    if (wish.load_state)
        require(host_load_state(wish.load_state->c_str()), "cannot load the state " + *wish.load_state);
    if (wish.sound) require(wav.emplace(*wish.sound, sound_rate).good(), "cannot write " + *wish.sound);

    host_present_frame(); // the black picture that stands before any frame
    // Turned on only after the black picture has been presented, so that the hash covers just the
    // frames asked for.
    hashing = wish.hash;
}

// Returns the frames per second.
double run(const request& wish) {
    // The callbacks run inside the measured loop, so the time includes hashing and writing the
    // sound; --no-hash takes the first of these out.
    const auto began = std::chrono::steady_clock::now();
    for (u32 frame = 0; frame < *wish.frames; ++frame) {
        // Buttons change before the poll and the frame, so a press counts from the very frame it
        // names. One for frame N or later is never looked up.
        if (wish.presses.contains(frame)) held = wish.presses.at(frame);
        host_input_poll();
        host_run_frame();
        host_present_frame();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    // The lower bound keeps the division defined when no time was measured: with --frames 0 the
    // result is 0.
    return *wish.frames / std::max(took.count(), 1e-9);
}

// The files come first, so a failed write ends the program with its complaint instead of the
// figures.
void finish(const request& wish, double speed) {
    if (wish.picture)
        require(write_png(*wish.picture, last_picture, screen_width), "cannot write " + *wish.picture);
    if (wish.sound) require(wav->finish(), "cannot write " + *wish.sound);
    if (wish.save_state)
        require(host_save_state(wish.save_state->c_str()), "cannot save the state " + *wish.save_state);

    std::printf("frames per second: %.0f\n", speed);
    if (hashing)
        std::printf("picture hash: %016" PRIx64 "\nsound hash: %016" PRIx64 "\n", picture_hash.value,
                    sound_hash.value);
    host_shutdown();
}

} // namespace

int main(int argc, char** argv) try {
    // With an argc of 0 the range is empty instead of beginning beyond its end.
    const request wish = parse({argv + std::min(argc, 1), argv + argc});
    // The comparison makes the exit code 0 when the text was printed and 1 when it could not be.
    if (wish.help) return std::fputs(usage, stdout) < 0;
    start(wish);
    finish(wish, run(wish));
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "durvane-headless: %s\n", error.what());
    return 1;
}
