#pragma once

#include <string>

// How a background or an effect source is played, which its file's extension tells in any case:
// ".swf" a movie, ".gif" an animation, any other extension a still picture, none at all nothing.
enum class MediaKind { None, Still, Animated, Movie };

MediaKind MediaKindOf(const std::string& path);
