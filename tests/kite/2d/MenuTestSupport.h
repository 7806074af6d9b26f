#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "kite/2d/MenuItemImage.h"
#include "tests/kite/platform/ImageTestFiles.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

constexpr Pixel kNormal{255, 0, 0, 255};
constexpr Pixel kPressed{0, 255, 0, 255};
constexpr Pixel kDisabled{0, 0, 255, 255};
// Where nothing is drawn: the frame's clear.
constexpr Pixel kBackground{0, 0, 0, 0};

// Menus in the headless application, with one-colour pictures written as PNG files.
class MenuFixture : public HostAppFixture {
protected:
    // A width x height picture of one opaque colour; answers its path.
    std::string picture(const std::string& name, Pixel colour, int width = 100, int height = 60) {
        PngShape png;
        png.width = width;
        png.height = height;
        png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        for (int i = 0; i < width * height; ++i) {
            png.rows.insert(png.rows.end(), {colour.r, colour.g, colour.b, colour.a});
        }
        const Bytes bytes = writePng(png);
        return folder.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // A 100 x 60 button, red when normal, green when pressed, blue when disabled, that notes
    // its name in `activated` with the sender's tag.
    kite::MenuItemImage* button(const std::string& name, float x, float y) {
        auto* item = kite::MenuItemImage::create(
            picture("normal.png", kNormal), picture("pressed.png", kPressed),
            picture("disabled.png", kDisabled), [this, name](kite::Ref* sender) {
                activated.push_back(name + " " +
                                    std::to_string(static_cast<kite::Node*>(sender)->getTag()));
            });
        item->setPosition(x, y);
        return item;
    }

    ScratchFolder folder;
    std::vector<std::string> activated;
};

}  // namespace kite_test
