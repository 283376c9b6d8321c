#include "project/ValueNote.h"

std::string StoredOtherwiseNote(const std::string& key, const std::string& asked, const std::string& stored) {
    return key + ": asked " + asked + ", stored " + stored;
}

std::string RefusedValueNote(const std::string& key, const std::string& expected, const std::string& given) {
    return key + ": takes " + expected + ", not " + given;
}

std::string UnknownPresetNote(const std::string& name) {
    return "unknown preset \"" + name + "\"; vantorix-cli presets lists them";
}
