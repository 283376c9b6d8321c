#include "FuzzSupport.h"
#include "render/MovieSource.h"
#include "render/SwfPlayer.h"

namespace {

// Movies are played as backgrounds at their own size; larger ones than this are left to the
// small drawings so that each input runs quickly (video is decoded at its own size either way).
constexpr long long kMaxBackgroundPixels = 320 * 320;

// The first, last and second frames: a seek forwards and one back.
template <typename Player> void DrawSomeFrames(Player& player, int frameCount, CRgbImage& picture) {
    for (const int frame : {0, frameCount - 1, 1}) {
        player.DrawFrame(frame, picture);
    }
}

} // namespace

// Opens the movie and draws frames small, opaque and with alpha; then plays it as a background
// does, at its own size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInputFile(data, size, "input.swf");
    CSwfPlayer player;
    if (!player.Open(path)) {
        return 0;
    }
    CRgbImage opaque, withAlpha;
    opaque.Create(32, 24, false);
    withAlpha.Create(32, 24, true);
    for (CRgbImage* picture : {&opaque, &withAlpha}) {
        DrawSomeFrames(player, player.FrameCount(), *picture);
    }
    player.LeftOutNotice();

    const std::unique_ptr<CMovieSource> background = OpenMovie(path);
    if (background && static_cast<long long>(background->Width()) * background->Height() <= kMaxBackgroundPixels) {
        CRgbImage frame;
        DrawSomeFrames(*background, background->FrameCount(), frame);
        background->Notice();
    }
    return 0;
}
