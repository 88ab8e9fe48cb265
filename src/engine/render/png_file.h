#pragma once
// PNG files of RGBA8 pixels, through stb_image_write / stb_image.
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

/// Writes `rgba` (width*height*4 bytes, top row first) to `path`. False with
/// `error` set when the size is wrong or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);

/// Reads a PNG (or any picture stb_image knows) as RGBA8, top row first.
/// False with `error` set when the file is missing or not a picture.
bool ReadPicture(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height,
                 std::string* error = nullptr);

}  // namespace pc
