#include "FuzzSupport.h"
#include "image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(ReadBmp, data, size);
}
