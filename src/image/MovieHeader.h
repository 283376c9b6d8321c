#pragma once

#include <string>

// Reads the frame size, frame rate and frame count of a Flash movie. The movie is first copied
// uncompressed to "temp.swf" in scratchFolder; the copy is deleted again in every case.
// Returns false when the file is missing, not a movie, or too short to hold a header.
bool ReadMovieHeader(const std::string& moviePath, const std::string& scratchFolder, float& outFrameRate,
                     int& outFrameCount, int& outWidth, int& outHeight);

// Copies a movie to target, inflating a compressed ("CWS") movie into an uncompressed ("FWS") one.
// Returns whether the target was written; a target that could not be written completely is removed.
bool CopyMovieUncompressed(const std::string& sourcePath, const std::string& targetPath);
