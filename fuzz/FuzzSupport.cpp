/*
 * Helpers shared by fuzz targets: turn the raw input into bytes, write it to a per-process file
 * for readers that take a path, and check pictures a reader accepted. FuzzPictureReader feeds
 * BytesOf's vector to the reader and runs CheckDecodedPicture only when the reader reports
 * success.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "image/DecodedPicture.h"
#include "image/PictureLimits.h"

std::vector<std::uint8_t> BytesOf(const std::uint8_t* data, std::size_t size) {
    // An empty input gives an empty vector without reading from data.
    return size == 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(data, data + size);
}

std::string WriteInputFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    // One folder per process: several fuzzers may run at once.
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vantorix-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::string path = (folder / name).string();
    // If the file cannot be opened, the path is still returned though nothing was written.
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) {
            std::fwrite(data, 1, size, file);
        }
        std::fclose(file);
    }
    return path;
}

void CheckDecodedPicture(const SDecodedPicture& picture) {
    const bool sized = IsAcceptedPictureSize(picture.width, picture.height, picture.frames.size());
    // Counted in size_t so the product cannot overflow int; a 640 x 480 frame needs 921,600 bytes.
    const auto bytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
    const bool whole =
        std::all_of(picture.frames.begin(), picture.frames.end(),
                    [&](const std::vector<std::uint8_t>& frame) { return frame.size() == bytes; });
    if (!sized || !whole) {
        // Aborting makes the fuzzer record the input as a crash.
        std::abort();
    }
}

int FuzzPictureReader(bool (*reader)(const std::vector<std::uint8_t>&, SDecodedPicture&),
                      const std::uint8_t* data, std::size_t size) {
    SDecodedPicture picture;
    if (reader(BytesOf(data, size), picture)) {
        CheckDecodedPicture(picture);
    }
    return 0;
}
