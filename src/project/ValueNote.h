#pragma once

#include <string>

// How the program tells the user that a value they gave was stored otherwise (clamped, rounded)
// or refused. The command line's `set` prints these lines and the desktop program shows them in
// its status bar, so both speak alike.

// "density: asked 0, stored 0.1"
std::string StoredOtherwiseNote(const std::string& key, const std::string& asked, const std::string& stored);
// "width: takes a whole number, not \"abc\""; given is shown as the caller quotes it.
std::string RefusedValueNote(const std::string& key, const std::string& expected, const std::string& given);
// "unknown preset \"Smoke\"; vantorix-cli presets lists them"
std::string UnknownPresetNote(const std::string& name);
