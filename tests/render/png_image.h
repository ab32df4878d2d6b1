// Decoded PNG files for pixel checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace suite::testing {

struct rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};

struct png_picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // rows from the top, 3 bytes per pixel
    // Pixel at column x from the left and row y from the top.
    rgb at(int x, int y) const {
        const auto k = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {bytes[k], bytes[k + 1], bytes[k + 2]};
    }
};

// Reads a PNG file as 8-bit RGB; throws when it cannot.
png_picture read_png(const std::string& path);

}  // namespace suite::testing
