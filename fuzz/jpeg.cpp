#include "FuzzSupport.h"
#include "image/JpegReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(ReadJpeg, data, size);
}
