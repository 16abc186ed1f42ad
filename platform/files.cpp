/*
 * Saves by filling a temporary file in the destination's own folder and renaming it over the
 * destination, since a rename cannot cross file systems.
 */
#include "platform/files.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// A short name of its own, because the target's may leave no room for a suffix.
std::FILE* create_beside(const fs::path& target, fs::path& created) {
    constexpr int attempts = 1000;
    for (int number = 0; number < attempts; ++number) {
        created = target.parent_path() / (".durvane-" + std::to_string(number) + ".tmp");
        if (std::FILE* file = platform_create_new_file(created)) return file;
        if (errno != EEXIST) break;
    }
    return nullptr;
}

} // namespace

bool platform_replace_file(const fs::path& target, const std::function<bool(std::FILE*)>& write) {
    std::error_code error;
    const fs::file_status before = fs::status(target, error);
    const bool is_link = fs::is_symlink(fs::symlink_status(target, error));
    if ((is_link || fs::exists(before)) && !(fs::is_regular_file(before) && platform_may_write(target)))
        return false;
    // Renaming over a link would replace the link itself, so the file it leads to becomes the
    // destination.
    const fs::path destination = is_link ? fs::canonical(target, error) : target;
    if (!destination.has_filename()) return false;

    fs::path temporary;
    std::FILE* file = create_beside(destination, temporary);
    if (!file) return false;
    if (fs::exists(before)) fs::permissions(temporary, before.permissions(), error);

    // The flush must precede the sync, which would otherwise miss what the C library still holds
    // in its buffer.
    bool saved = write(file) && std::fflush(file) == 0 && platform_sync_file(file);
    // fclose stands first in the condition so that the file is closed after a failure too.
    saved = std::fclose(file) == 0 && saved;
    if (saved) fs::rename(temporary, destination, error);
    if (saved && !error) return true;
    fs::remove(temporary, error);
    return false;
}
