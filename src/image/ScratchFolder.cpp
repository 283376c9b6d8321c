/*
 * Builds one folder per process under the user's cache directory for temporary files. The first
 * ScratchFolder call creates it through a function-local static. Static destruction at process
 * exit removes it with everything inside. Later calls recreate the Scratch subfolder if it is
 * gone, but always return the same run folder.
 */
#include "image/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Uses XDG_CACHE_HOME when set and non-empty, else HOME/.cache, else the system temp directory; if
// that lookup fails too, the empty path makes the folders relative to the working directory.
fs::path CacheHome() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && *cache != '\0') {
        return cache;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return fs::path(home) / ".cache";
    }
    std::error_code ignored;
    return fs::temp_directory_path(ignored);
}

// Owns the per-run folder and removes it when the process ends.
class CRunFolder {
public:
    CRunFolder() {
        std::error_code ignored;
        const fs::path temp = CacheHome() / "vantorix" / "QZTTemp";
        fs::create_directories(temp, ignored);
        fs::permissions(temp, fs::perms::owner_all, fs::perm_options::add, ignored);
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<int> number(0, 32767);
        // A name already taken belongs to another run, which removes it itself: pick again.
        for (int attempt = 0; attempt < 100 && run_.empty(); ++attempt) {
            char name[32];
            // The name is two numbers from 0 to 32767 written back to back, e.g. 123 and 4567 give
            // 1234567; other pairs can give the same name, which the retry loop absorbs.
            std::snprintf(name, sizeof name, "%d%d", number(random), number(random));
            if (fs::create_directory(temp / name, ignored)) {
                run_ = temp / name;
            }
        }
        // After 100 names already taken, the fixed name run is used; create_directories below
        // makes it if it is absent.
        if (run_.empty()) {
            run_ = temp / "run";
        }
        scratch_ = run_ / "Scratch";
        fs::create_directories(scratch_, ignored);
    }

    // Removes the whole run folder, Scratch included; errors are ignored.
    ~CRunFolder() {
        std::error_code ignored;
        fs::remove_all(run_, ignored);
    }

    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    const fs::path& Scratch() const { return scratch_; }

private:
    fs::path run_;
    fs::path scratch_;
};

} // namespace

std::string ScratchFolder() {
    static const CRunFolder folder;
    std::error_code ignored;
    fs::create_directories(folder.Scratch(), ignored); // in case something removed it meanwhile
    return folder.Scratch().string();
}
