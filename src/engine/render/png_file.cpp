/*
 * Converts between picture files and tightly packed RGBA8 vectors by way of stb, turning its
 * failures into a false result and an optional message.
 */
#include "engine/render/png_file.h"

// Private copies of the stb implementations: other modules may carry their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstring>

namespace pc {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string* error) {
  // Sizes below 1 are rejected before the cast, and the product is taken in size_t so that large
  // pictures do not overflow int.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    if (error) *error = "cannot write " + path + ": pixel data does not match its size";
    return false;
  }
  // Cleared first so that a stale code from an earlier call is not reported as the reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

bool ReadPicture(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string* error) {
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes stb expand grey or RGB files, so the buffer holds w * h * 4 bytes
  // whatever n says.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read picture " + path + ": " + stbi_failure_reason();
    return false;
  }
  // The outputs are touched only after a successful load; stb's buffer is copied, then freed here.
  rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  width = w;
  height = h;
  return true;
}

}  // namespace pc
