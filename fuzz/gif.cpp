#include "FuzzSupport.h"
#include "image/GifReader.h"

// Every frame at its own size, then the first frame fitted into a box, as a background and an
// effect source are read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = BytesOf(data, size);
    for (const SLoadRequest& request : {SLoadRequest{}, SLoadRequest{64, 48, false, true}}) {
        SDecodedPicture picture;
        if (ReadGif(bytes, request, picture)) {
            CheckDecodedPicture(picture);
        }
    }
    return 0;
}
