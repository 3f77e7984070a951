#pragma once
// A picture file of a headless front end (kelvora-cli, the Python module), named by its
// extension.

#include <string>

#include "sim/pixel_buffer.h"

namespace kelvora {
// Writes the picture: a ".bmp" name gives the exported BMP file byte for byte, a ".png"
// name the same pixels as PNG. False with a message on failure.
bool WritePicture(const PixelBuffer& picture, const std::string& path, std::string& message);
}  // namespace kelvora
