#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The entry point every target defines; libFuzzer or the replay program calls it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

std::vector<std::uint8_t> BytesOf(const std::uint8_t* data, std::size_t size);

// Writes the input to a file of this process (for readers that take a path) and returns its path,
// which ends in the given name, e.g. "input.pdm".
std::string WriteInputFile(const std::uint8_t* data, std::size_t size, const std::string& name);

struct SDecodedPicture;

// Aborts when a picture a reader accepted is inconsistent: no frame, a size outside the picture
// limit, or a frame whose byte count is not width x height x 3.
void CheckDecodedPicture(const SDecodedPicture& picture);

// Runs a reader of whole pictures held in memory over the input and checks what it accepted.
int FuzzPictureReader(bool (*reader)(const std::vector<std::uint8_t>&, SDecodedPicture&),
                      const std::uint8_t* data, std::size_t size);
