#include "support/TempFolder.h"

#include <cstdlib>

namespace {

// Every test program gets settings and cache folders of its own, so that tests that remember an
// output folder never change what another test (or the user's own settings) reads.
struct SIsolatedSettings {
    SIsolatedSettings() {
        setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", home.File("cache").c_str(), 1);
    }
    CTempFolder home;
};

const SIsolatedSettings isolatedSettings;

} // namespace
