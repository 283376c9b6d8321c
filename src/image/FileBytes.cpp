/*
 * Loads a whole file into a byte vector, refusing files above kMaxInputFileBytes; out is empty
 * after any failure.
 */
#include "image/FileBytes.h"

#include <fstream>

#include "image/PictureLimits.h"

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    // Opening at the end lets tellg report the size before anything is read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxInputFileBytes) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    // An empty file skips the read and succeeds with an empty vector.
    if (size > 0 && !file.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}
