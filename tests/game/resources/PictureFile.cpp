/*
 * Decodes PNG and JPEG bytes into 8-bit RGBA pictures, top row first. decodeFile reads the whole
 * file, refuses empty data and picks a decoder by the name's ending. decodePng uses libpng's
 * simplified reader. decodeJpeg installs an error manager whose exit hook long-jumps back into
 * readJpeg and whose message hook counts warnings, then lets readJpeg widen each RGB row to RGBA.
 * Every failure answers no picture and leaves a reason in `error`.
 */
#include "tests/game/resources/PictureFile.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kite_test::resources {

namespace {

// `manager` must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, and
// jpegErrorExit casts it to the whole struct to reach `jump` and `message`.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Counts warnings (level -1) without printing them; trace messages are ignored.
void jpegCountWarning(j_common_ptr info, int level) {
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

// libjpeg's error exit must not return, so the message is formatted into the buffer first and
// control then jumps to the setjmp in readJpeg.
void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// The comparison is case-sensitive, so a name ending in ".PNG" matches neither decoder.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Runs the whole decompression; answers false with the library's message on any error.
bool readJpeg(jpeg_decompress_struct& info, JpegError& error,
              const std::vector<std::uint8_t>& bytes, Picture& picture) {
    // setjmp answers 0 when first called and 1 when jpegErrorExit jumps back after any libjpeg
    // call below fails.
    if (setjmp(error.jump)) {
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Asking for RGB output makes every scanline width * 3 samples, which matches the row buffer
    // below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    // Every byte starts at 255 so alpha stays opaque; only the three colour bytes of each pixel
    // are overwritten.
    picture.rgba.assign(std::size_t(picture.width) * picture.height * 4, 255);
    std::vector<JSAMPLE> row(std::size_t(picture.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // The row number is taken before reading, because jpeg_read_scanlines advances
        // output_scanline.
        const auto y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Pixel x of row y starts at (y * width + x) * 4; for width 2, x 1 and y 0, that
                // is byte 4.
                picture.rgba[(std::size_t(y) * picture.width + x) * 4 + c] = row[x * 3 + c];
            }
        }
    }
    jpeg_finish_decompress(&info);
    // libjpeg only warns about truncated or damaged data and pads the picture; count it as bad.
    if (error.manager.num_warnings > 0) {
        std::snprintf(error.message, sizeof error.message, "damaged data (%ld warnings)",
                      error.manager.num_warnings);
        return false;
    }
    return true;
}

}  // namespace

// A path that cannot be opened reads as no bytes, which decodeFile reports as a missing or empty
// file.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<Picture> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Setting the format to RGBA before finishing makes libpng convert whatever the file holds.
    // The buffer is sized for that format, and a row stride of 0 means packed rows.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> decodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& error) {
    jpeg_decompress_struct info{};
    JpegError jpegError{};
    info.err = jpeg_std_error(&jpegError.manager);
    jpegError.manager.error_exit = jpegErrorExit;
    jpegError.manager.emit_message = jpegCountWarning;
    Picture picture;
    const bool ok = !bytes.empty() && readJpeg(info, jpegError, bytes, picture);
    // Empty input never reaches readJpeg, so the message comes from here instead of the library's
    // buffer.
    error = bytes.empty() ? "no data" : jpegError.message;
    jpeg_destroy_decompress(&info);
    if (!ok) {
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> decodeFile(const std::string& path, std::string& error) {
    const auto bytes = readBytes(path);
    if (bytes.empty()) {
        error = "missing or empty file";
        return std::nullopt;
    }
    if (endsWith(path, ".png")) {
        return decodePng(bytes, error);
    }
    if (endsWith(path, ".jpg")) {
        return decodeJpeg(bytes, error);
    }
    error = "not a .png or .jpg name";
    return std::nullopt;
}

}  // namespace kite_test::resources
