#include "FuzzSupport.h"
#include "image/DecodedPicture.h"
#include "image/TiffReader.h"

#include <algorithm>

// The first pages, each as the loader reads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = BytesOf(data, size);
    CTiffReader reader(bytes);
    for (int page = 0; page < std::min(reader.PageCount(), 4); ++page) {
        SDecodedPicture picture;
        if (reader.ReadPage(page, picture.frames.emplace_back(), picture.width, picture.height)) {
            CheckDecodedPicture(picture);
        }
    }
    return 0;
}
