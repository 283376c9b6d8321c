#include "FuzzSupport.h"
#include "image/PcxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureReader(ReadPcx, data, size);
}
