#include "FuzzSupport.h"
#include "render/SwfPlayer.h"

// Opens the movie and draws its first, second and last frames (a seek forwards and one back), opaque
// and with alpha, small so that each input runs quickly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInputFile(data, size, "input.swf");
    CSwfPlayer player;
    if (!player.Open(path))
        return 0;
    CRgbImage opaque, withAlpha;
    opaque.Create(32, 24, false);
    withAlpha.Create(32, 24, true);
    for (const int frame : {0, player.FrameCount() - 1, 1}) {
        player.DrawFrame(frame, opaque);
        player.DrawFrame(frame, withAlpha);
    }
    player.LeftOutNotice();
    return 0;
}
