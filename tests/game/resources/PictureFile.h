#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kite_test::resources {

// A decoded picture as 8-bit RGBA rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t alphaAt(int x, int y) const { return rgba[(std::size_t(y) * width + x) * 4 + 3]; }
};

std::vector<std::uint8_t> readBytes(const std::string& path);

// Decode with libpng and libjpeg; on failure answer nothing and say why in `error`.
std::optional<Picture> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error);
std::optional<Picture> decodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& error);

// Picks the decoder by the file's extension (".png" or ".jpg").
std::optional<Picture> decodeFile(const std::string& path, std::string& error);

}  // namespace kite_test::resources
