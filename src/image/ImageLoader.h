#pragma once

#include <string>

#include "image/DecodedPicture.h"
#include "image/LoadRequest.h"

// Reads a picture file by its extension (bmp, jpg/jif/jpeg, png, gif, tif/tiff, pcx, tga, compared in
// lower case) and fits it into the requested box: JPEG pictures bicubic, never enlarged, sizes
// rounded; GIF frames bicubic by the larger ratio; the other formats nearest-neighbour with sizes
// truncated. error receives the text of a refused TIFF memory check or of a picture refused for its
// size (naming the file and the size), and stays empty otherwise.
bool LoadPicture(const std::string& path, const SLoadRequest& request, SDecodedPicture& out,
                 std::string& error);
