#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the frame size, frame rate and frame count of a Flash movie, inflated in memory when it is
// compressed. Returns false when the file is missing, not a movie, or too short to hold a header.
bool ReadMovieHeader(const std::string& moviePath, float& outFrameRate, int& outFrameCount, int& outWidth,
                     int& outHeight);

// Copies a movie to target, inflating a compressed ("CWS") movie into an uncompressed ("FWS") one.
// Returns whether the target was written; a failure leaves the target as it was (CReplacingFile).
bool CopyMovieUncompressed(const std::string& sourcePath, const std::string& targetPath);

// Reads a movie into memory, inflating a compressed ("CWS") one into its uncompressed ("FWS")
// form; any other file is returned as it is. False when it cannot be read or does not inflate.
bool ReadUncompressedMovie(const std::string& path, std::vector<std::uint8_t>& movie);

// Whether the bytes begin as an uncompressed movie ("FWS").
bool IsUncompressedMovie(const std::uint8_t* data, std::size_t size);
