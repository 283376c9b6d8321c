#include "FuzzSupport.h"
#include "swf/MovieHeader.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInputFile(data, size, "input.swf");
    float frameRate = 0.0f;
    int frames = 0, width = 0, height = 0;
    ReadMovieHeader(path, frameRate, frames, width, height);
    return 0;
}
