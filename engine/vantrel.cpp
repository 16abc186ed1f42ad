// The eight exports. No exception leaves them.
#include "engine/vantrel.h"

#include "core/console.h"
#include "engine/host.h"
#include "engine/state_file.h"
#include "engine/thread.h"

#include <mutex>

using namespace std::chrono_literals;

namespace {

std::mutex life_cycle; // one Init or Exit at a time

// While the thread has not ended, all that it may use stays.
bool end_engine(std::chrono::milliseconds patience) {
    host_thread_ask_to_end();
    if (!host_thread_join(patience)) return false;
    const MachineLock machine;
    host_shutdown();
    return true;
}

int start_engine(const char* rom_path, Vantrel_VideoCallback video_cb, Vantrel_InputCallback input_cb) {
    const MachineLock machine;
    if (host_setup(host_audio_write_frame) != 0 || !host_thread_start()) return VANTREL_CANNOT_SET_UP;

    cart_file_state* file = cart_file_open(rom_path);
    if (!file) return VANTREL_CANNOT_OPEN;
    if (!video_cb || !input_cb) {
        cart_file_close(file);
        return video_cb ? VANTREL_NO_INPUT_CALLBACK : VANTREL_NO_VIDEO_CALLBACK;
    }
    host_video_cb = video_cb;
    host_input_cb = input_cb;
    if (host_insert_cartridge(file) != 0) return VANTREL_CANNOT_LOAD;
    host_thread_release();
    return VANTREL_STARTED;
}

// The first test spares the caller a wait for an engine that is ending.
bool between_frames(const std::function<bool()>& action) {
    if (!host_engine_runs()) return false;
    const MachineLock machine;
    return host_engine_runs() && action();
}

int move_state(bool (*move)(const char*, machine_access), const char* path) try {
    return host_engine_runs() && move(path, between_frames) ? 0 : -1;
} catch (const std::exception&) {
    return -1;
}

} // namespace

int Vantrel_Init(const char* rom_path, Vantrel_VideoCallback video_cb, Vantrel_InputCallback input_cb) try {
    if (host_thread_is_caller()) return VANTREL_CANNOT_SET_UP;
    const std::scoped_lock lock{life_cycle};
    return end_engine(10s) ? start_engine(rom_path, video_cb, input_cb) : VANTREL_CANNOT_SET_UP;
} catch (const std::exception&) {
    return VANTREL_CANNOT_SET_UP;
}

int Vantrel_Exit() {
    if (host_thread_is_caller()) {
        host_thread_ask_to_end();
    } else {
        const std::scoped_lock lock{life_cycle};
        end_engine(1s);
    }
    return 0;
}

int Vantrel_Pause() { return host_thread_pause(); }
int Vantrel_Resume() { return host_thread_resume(); }
int Vantrel_SetPriority(int priority) { return host_thread_set_priority(priority); }

// Without an engine there is no cartridge to reset either.
int Vantrel_Reset() {
    return between_frames([] { return core_reset(Reset::soft) == 0; }) ? 0 : 1;
}

int Vantrel_LoadState(const char* path) { return move_state(host_load_state, path); }
int Vantrel_SaveState(const char* path) { return move_state(host_save_state, path); }
