#include "FuzzSupport.h"
#include "image/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(ReadPng, data, size);
}
