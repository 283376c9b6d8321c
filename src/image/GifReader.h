#pragma once

#include <cstdint>
#include <vector>

#include "image/DecodedPicture.h"
#include "image/LoadRequest.h"

// Decodes a GIF held in memory as a browser shows it: each frame is drawn onto the logical screen
// honouring its transparent index and the previous frame's disposal, then stored as RGB with the
// transparency convention of animated pictures: transparent -> (0, 0, 0), opaque pure black ->
// (1, 0, 0). Delays are in hundredths of a second, -1 for a frame without a control block.
// Frames after the first that are cut short are dropped; a file without one whole frame fails.
bool ReadGif(const std::vector<std::uint8_t>& data, const SLoadRequest& request, SDecodedPicture& out);
