#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What ffprobe reads from a movie's first video stream, every frame counted by decoding.
struct SVideoFacts {
    std::string codec;       // "gif", "vp9", "h264", "prores"
    std::string pixelFormat; // as ffprobe names it
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::string frameRate; // "25/1"
    double duration = 0;   // of the container, in seconds
};
std::optional<SVideoFacts> ProbeVideo(const std::string& path);

// Every frame of a movie decoded by ffmpeg to RGBA, top row first; decoder names an ffmpeg decoder
// to use instead of the default one (libvpx-vp9 reads VP9's alpha). errors holds what ffmpeg said
// at the error level; a clean decode says nothing.
struct SDecodedMovie {
    bool finished = false;
    std::string errors;
    std::vector<std::vector<std::uint8_t>> frames;
};
SDecodedMovie DecodeMovie(const std::string& path, int width, int height, const std::string& decoder = "");
// ffmpeg finished without an error and gave frameCount frames.
bool DecodedCleanly(const SDecodedMovie& movie, int frameCount);

// Peak signal-to-noise ratio in dB between two RGBA pictures of the same size, over the color
// channels, or over the alpha channel alone; 99 when they are equal.
double ColorPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// The RGBA frame laid over black: color where nothing is seen no longer counts.
std::vector<std::uint8_t> OverBlack(std::vector<std::uint8_t> rgba);
double AlphaPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
