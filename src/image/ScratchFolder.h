#pragma once

#include <string>

// The per-run folder for temporary files: $XDG_CACHE_HOME/vantorix/QZTTemp/<run>/Scratch (the cache
// home defaulting to ~/.cache). Created on first use; the <run> folder is removed when the process
// exits. The path has no trailing slash.
std::string ScratchFolder();
