/*
 * Reads back the current viewport's framebuffer as RGBA bytes and writes them through libpng,
 * flipping rows so the picture's top row comes first; screenshotPath builds the file name from
 * environment variables.
 */
#include "tests/support/Screenshot.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kite/base/Log.h"

namespace kite_test {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

bool writePng(FILE* file, int width, int height, const std::vector<unsigned char>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by longjmp to here; the structures are freed and the write counts as
    // failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL's rows run bottom to top.
    for (int row = height - 1; row >= 0; --row) {
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writeFramebufferPng(const std::string& path) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Offset plus size gives a width and height reaching the viewport's far edge, read from the
    // origin: a viewport at (10, 0) sized 100 x 50 reads 110 x 50.
    const int width = viewport[0] + viewport[2];
    const int height = viewport[1] + viewport[3];
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    // Rows of width*4 bytes are then packed with no padding, matching the offsets used in
    // writePng.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    // FileCloser closes the file on every return path, including a failed PNG write.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file || !writePng(file.get(), width, height, rgba)) {
        kite::log("Screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

std::string screenshotPath(const std::string& name) {
    const char* folder = std::getenv("KITE_SCREENSHOTS");
    if (!folder || !*folder) {
        return "";
    }
    const char* screen = std::getenv("KITE_SCREEN");
    return std::string(folder) + "/" + name + "-" + (screen && *screen ? screen : "phone") + ".png";
}

}  // namespace kite_test
