#include "render/MovieSource.h"

std::unique_ptr<CMovieSource> OpenMovie(const std::string& /*path*/) {
    return nullptr;
}
