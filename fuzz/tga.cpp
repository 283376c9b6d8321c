#include "FuzzSupport.h"
#include "image/TgaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(ReadTga, data, size);
}
