/*
 * Turns fractions of the visible area into points, and the 640-wide picture scale into a scale for
 * this screen, then adds pictures to parents at those places. Screen::current reads the director's
 * visible size and origin once, and the other helpers take a Screen or a size, so a scene builds
 * one Screen and passes it along. addDimming chains addPicture and stretch, and a picture that
 * fails to load is skipped without being stretched.
 */
#include "game/Layout.h"

#include "game/Pictures.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"

namespace layout {

namespace {

// The width the game's pictures are drawn for.
constexpr int kPictureWidth = 640;

}  // namespace

Screen Screen::current() {
    kite::Director* director = kite::Director::getInstance();
    return of(director->getVisibleSize(), director->getVisibleOrigin());
}

Screen Screen::of(const kite::Size& size, const kite::Vec2& origin) {
    Screen screen;
    screen.size = size;
    screen.origin = origin;
    // For example, a 1280-wide screen gives a scale of 2 and a 960-wide one gives 1.5.
    screen.scale = size.width / kPictureWidth;
    return screen;
}

kite::Vec2 Screen::point(float fx, float fy) const {
    // No origin is added here, so the point is measured from the window's corner; at below adds
    // it.
    return kite::Vec2(fx * size.width, fy * size.height);
}

kite::Vec2 Screen::point(double fx, double fy) const {
    // The product is taken in double and narrowed once, so point(0.5, 0.6) may differ in the last
    // float bit from point(0.5f, 0.6f).
    return kite::Vec2(static_cast<float>(fx * size.width), static_cast<float>(fy * size.height));
}

kite::Vec2 Screen::at(float fx, float fy) const {
    return kite::Vec2(origin.x + fx * size.width, origin.y + fy * size.height);
}

kite::Vec2 Screen::at(double fx, double fy) const {
    return kite::Vec2(static_cast<float>(origin.x + fx * size.width),
                      static_cast<float>(origin.y + fy * size.height));
}

float Screen::scaled(float k) const {
    return size.width * k / kPictureWidth;
}

float Screen::scaled(double k) const {
    // Computed in double and narrowed once, like the double overloads of point and at.
    return static_cast<float>(size.width * k / kPictureWidth);
}

void place(kite::Node* node, kite::Node* parent, const kite::Vec2& at, float scale, int z) {
    node->setPosition(at);
    node->setScale(scale);
    parent->addChild(node, z);
}

kite::Sprite* addPicture(kite::Node* parent, const std::string& file, const kite::Vec2& at,
                         float scale, int z) {
    kite::Sprite* picture = pictures::load(file);
    if (picture) {
        place(picture, parent, at, scale, z);
    }
    return picture;
}

void stretch(kite::Sprite* picture, const kite::Size& size) {
    const kite::Size& own = picture->getContentSize();
    // A picture with a zero width or height keeps its scale instead of dividing by zero.
    if (own.width > 0 && own.height > 0) {
        picture->setScaleX(size.width / own.width);
        picture->setScaleY(size.height / own.height);
    }
}

void addDimming(kite::Node* parent, const std::string& file, const kite::Size& visible) {
    if (kite::Sprite* dim =
            addPicture(parent, file, kite::Vec2(visible.width / 2, visible.height / 2), 1, 0)) {
        // Only a picture that actually loaded is stretched, so the null case adds nothing at all.
        stretch(dim, visible);
    }
}

}  // namespace layout
