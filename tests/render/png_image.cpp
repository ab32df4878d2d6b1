/*
 * Decodes a PNG file with libpng's simplified API into a png_picture of 8-bit RGB bytes, throwing
 * std::runtime_error with libpng's message when opening or decoding fails.
 */
#include "tests/render/png_image.h"

#include <png.h>
#include <stdexcept>

namespace suite::testing {

png_picture read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw std::runtime_error("cannot read " + path + ": " + image.message);
    }
    // The format is set after begin_read so libpng converts any stored format to three bytes per
    // pixel, the layout png_picture::at reads.
    image.format = PNG_FORMAT_RGB;
    png_picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode " + path + ": " + image.message);
    }
    return p;
}

}  // namespace suite::testing
