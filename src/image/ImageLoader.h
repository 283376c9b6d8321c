#pragma once

#include <string>

#include "base/IoResult.h"
#include "image/DecodedPicture.h"
#include "image/LoadRequest.h"

// Reads a picture file by its extension (bmp, jpg/jif/jpeg, png, gif, tif/tiff, pcx, tga, compared in
// lower case) and fits it into the requested box: JPEG pictures bicubic, never enlarged, sizes
// rounded; GIF frames bicubic by the larger ratio; the other formats nearest-neighbour with sizes
// truncated. A failure's message is the text of a refused TIFF memory check or of a picture refused
// for its size (naming the file and the size), and empty otherwise.
SIoResult LoadPicture(const std::string& path, const SLoadRequest& request, SDecodedPicture& out);
