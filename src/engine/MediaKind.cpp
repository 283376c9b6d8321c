/*
 * Classifies a media path by its extension.
 */
#include "engine/MediaKind.h"

#include "base/Paths.h"

MediaKind MediaKindOf(const std::string& path) {
    const std::string extension = LowerExtensionOf(path);
    if (extension.empty()) {
        return MediaKind::None;
    }
    if (extension == "swf") {
        return MediaKind::Movie;
    }
    // Every extension other than swf and gif, known or not, counts as a still picture.
    return extension == "gif" ? MediaKind::Animated : MediaKind::Still;
}
