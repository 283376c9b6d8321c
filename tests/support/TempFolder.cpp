#include "support/TempFolder.h"

#include "support/FileContents.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

CTempFolder::CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorix-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = buffer.data();
}

CTempFolder::~CTempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string CTempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = File(name);
    WriteFileBytes(path, bytes);
    return path;
}
