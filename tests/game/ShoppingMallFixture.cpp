/*
 * Runs the headless application over a freshly prepared progress database, opened directly as a
 * SQLite file, and captures drawn frames for pixel checks. An after-draw listener stays registered
 * for the test but acts only when grabFrame arms it: it reads the whole framebuffer once, keeps
 * the projection that frame used, and can write a PNG. grabbed, shownShare and toWindow all read
 * that capture, so grabFrame must run first. shownShare resamples an image file as the GL sampler
 * would and scores how much of the drawn picture matches it. Touch positions use scene coordinates
 * with y from the bottom.
 */
#include "tests/game/ShoppingMallFixture.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "game/DataUtil.h"
#include "game/ProgressSchema.h"
#include "host/TestDriver.h"
#include "kite/2d/LayerColor.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/platform/Image.h"
#include "tests/support/Screenshot.h"

namespace kite_test {

namespace {

// A white layer that claims and counts every touch that reaches it.
class TouchCounter : public kite::LayerColor {
public:
    // The layer is autoreleased, so the parent's addChild keeps it alive; by returning true from
    // onTouchBegan it claims each touch, keeping it from layers below.
    static TouchCounter* create(int* began) {
        auto* counter = new TouchCounter(began);
        counter->initWithColor(kite::Color4B(255, 255, 255, 255));
        counter->autorelease();
        counter->setTouchMode(kite::Touch::DispatchMode::ONE_BY_ONE);
        counter->setTouchEnabled(true);
        return counter;
    }
    bool onTouchBegan(kite::Touch*, kite::Event*) override {
        ++*_began;
        return true;
    }

private:
    // The counter pointer must outlive the layer, since every claimed touch increments it.
    explicit TouchCounter(int* began) : _began(began) {}
    int* _began;
};

// Deleter that releases the reference-counted image rather than deleting it.
struct ImageReleaser {
    void operator()(kite::Image* image) const { image->release(); }
};

// Channel c of the file's pixel (x, y), top row 0.
int texel(const kite::Image& image, int channels, int x, int y, int c) {
    // Row-major, tightly packed bytes; the caller passes the channel count.
    return image.getData()[(static_cast<size_t>(y) * image.getWidth() + x) * channels + c];
}

}  // namespace

void ShoppingMallFixture::SetUp() {
    HostAppFixture::SetUp();
    DataUtil::closeDB();
    ProgressSchema::prepare();
    _database = std::make_unique<SqliteFile>(_scratch.at("documents/ok.db"));
    _grabber = kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kite::Director::EVENT_AFTER_DRAW, [this](kite::EventCustom*) {
            // Disarms itself so each grabFrame captures exactly one frame.
            if (!_grabNext) {
                return;
            }
            _grabNext = false;
            GLint viewport[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, viewport);
            // Reading from the origin up to x + width covers any viewport offset; a viewport of
            // {0, 0, 640, 1136} gives 640 x 1136 x 4 bytes.
            _grabbedWidth = viewport[0] + viewport[2];
            _pixels.assign(static_cast<size_t>(_grabbedWidth) * (viewport[1] + viewport[3]) * 4, 0);
            // One-byte packing keeps rows exactly width x 4 bytes, which grabbed's indexing
            // assumes.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, _grabbedWidth, viewport[1] + viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                         _pixels.data());
            // Kept so toWindow maps points through the same matrix as the captured pixels.
            _projection = kite::Director::getInstance()->getMatrix(
                kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
            // Written inside the same callback, so the PNG is the captured frame.
            if (!_screenshotPath.empty()) {
                writeFramebufferPng(_screenshotPath);
            }
        });
}

void ShoppingMallFixture::TearDown() {
    // Removed before the application is torn down, since the callback captures this fixture.
    kite::Director::getInstance()->getEventDispatcher()->removeEventListener(_grabber);
    DataUtil::closeDB();
    _database.reset();
    HostAppFixture::TearDown();
}

kite::Size ShoppingMallFixture::screen() const {
    return kite::Director::getInstance()->getVisibleSize();
}

// Scene y counts from the bottom, the host's mouse y from the top: at height 1136, y 100 becomes
// 1036. Events are pumped so the touch is dispatched before returning.
void ShoppingMallFixture::touchAt(host::TouchPhase phase, float x, float y) {
    host::TestDriver::mouse(shell(), phase, x, screen().height - y);
    host::TestDriver::pumpEvents();
}

void ShoppingMallFixture::tapAt(float x, float y) {
    touchAt(host::TouchPhase::Began, x, y);
    touchAt(host::TouchPhase::Ended, x, y);
}

std::string ShoppingMallFixture::prop(const std::string& column) {
    return _database->text("select " + column + " from Prop");
}

void ShoppingMallFixture::setProps(int fileProp, int helpProp, int circleProp) {
    _database->rows("update Prop set fileProp=" + std::to_string(fileProp) + ",helpProp=" +
                    std::to_string(helpProp) + ",circleProp=" + std::to_string(circleProp));
}

void ShoppingMallFixture::grabFrame(const std::string& screenshotName) {
    _screenshotPath = screenshotName.empty() ? "" : screenshotPath(screenshotName);
    _grabNext = true;
    frames(1);
    ASSERT_FALSE(_pixels.empty()) << "no frame was drawn";
}

// Row 0 is the bottom row, as glReadPixels reads; x and y must lie within the captured frame.
Pixel ShoppingMallFixture::grabbed(int x, int y) const {
    const unsigned char* p = &_pixels[(static_cast<size_t>(y) * _grabbedWidth + x) * 4];
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Returns the share of compared points whose drawn colour is within 12 per channel of the bilinear
// sample, or 0 with a failure when the file cannot be read or fewer than 16 points could be
// compared.
double ShoppingMallFixture::shownShare(const std::string& file, const Placement& placement) const {
    std::unique_ptr<kite::Image, ImageReleaser> image(new kite::Image());
    if (!image->initWithImageFile(file)) {
        ADD_FAILURE() << "cannot read " << file;
        return 0;
    }
    // Derived from the data length: a 100 x 50 picture of 20000 bytes has 4 channels.
    const int channels =
        static_cast<int>(image->getDataLen() / (image->getWidth() * image->getHeight()));
    kite::Rect source = placement.source;
    // A zero-width source means the whole file.
    if (source.size.width == 0) {
        source = kite::Rect(0, 0, image->getWidth(), image->getHeight());
    }
    // The picture's corners in the window, through the projection that the frame was drawn
    // with (the 3D one magnifies the plane slightly about the middle).
    const float halfWidth = source.size.width * placement.scaleX / 2;
    const float halfHeight = source.size.height * placement.scaleY / 2;
    const kite::Vec2 low = toWindow(placement.centre - kite::Vec2(halfWidth, halfHeight));
    const kite::Vec2 high = toWindow(placement.centre + kite::Vec2(halfWidth, halfHeight));
    const float left = low.x;
    const float bottom = low.y;
    const float width = high.x - low.x;
    const float height = high.y - low.y;
    // Window pixels per file pixel on each axis.
    const float scaleX = width / source.size.width;
    const float scaleY = height / source.size.height;
    const kite::Size visible = screen();

    // A 32 x 32 grid of cell centres over the picture's window rectangle, skipping those off
    // screen.
    constexpr int kGrid = 32;
    int compared = 0;
    int matched = 0;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            const int px = static_cast<int>(std::floor(left + (i + 0.5f) / kGrid * width));
            const int py = static_cast<int>(std::floor(bottom + (j + 0.5f) / kGrid * height));
            if (px < 0 || py < 0 || px >= visible.width || py >= visible.height) {
                continue;
            }
            // Where the pixel's centre falls in the file, filtered between the four nearest
            // pixels as the GL sampler does.
            const float u = source.origin.x + (px + 0.5f - left) / scaleX - 0.5f;
            const float v =
                source.origin.y + source.size.height - (py + 0.5f - bottom) / scaleY - 0.5f;
            const int x0 = static_cast<int>(std::floor(u));
            const int y0 = static_cast<int>(std::floor(v));
            // Points whose 2 x 2 footprint leaves the source rectangle are skipped, so pixels
            // outside it never enter a sample.
            if (x0 < source.origin.x || y0 < source.origin.y ||
                x0 + 1 >= source.origin.x + source.size.width ||
                y0 + 1 >= source.origin.y + source.size.height) {
                continue;
            }
            // With four channels all four neighbours must be fully opaque, so points blended with
            // the background are skipped; other channel counts count as opaque.
            bool opaque = true;
            for (int k = 0; k < 4 && channels == 4; ++k) {
                opaque = opaque && texel(*image, channels, x0 + k % 2, y0 + k / 2, 3) == 255;
            }
            if (!opaque) {
                continue;
            }
            const float fx = u - x0;
            const float fy = v - y0;
            const Pixel shown = grabbed(px, py);
            const int got[3] = {shown.r, shown.g, shown.b};
            bool same = true;
            for (int c = 0; c < 3; ++c) {
                const float upperRow = texel(*image, channels, x0, y0, c) * (1 - fx) +
                                       texel(*image, channels, x0 + 1, y0, c) * fx;
                const float lowerRow = texel(*image, channels, x0, y0 + 1, c) * (1 - fx) +
                                       texel(*image, channels, x0 + 1, y0 + 1, c) * fx;
                same = same && std::abs(got[c] - (upperRow * (1 - fy) + lowerRow * fy)) <= 12;
            }
            ++compared;
            matched += same ? 1 : 0;
        }
    }
    // Fewer than 16 compared points is treated as too few to judge.
    if (compared < 16) {
        ADD_FAILURE() << file << ": only " << compared << " opaque pixels to compare";
        return 0;
    }
    return static_cast<double>(matched) / compared;
}

kite::Vec2 ShoppingMallFixture::toWindow(const kite::Vec2& point) const {
    kite::Vec4 clip;
    // Divides by w, then maps -1..1 to 0..size: a clip x of 0 lands at half the visible width.
    _projection.transformVector(kite::Vec4(point.x, point.y, 0, 1), &clip);
    const kite::Size visible = screen();
    return kite::Vec2((clip.x / clip.w + 1) / 2 * visible.width,
                      (clip.y / clip.w + 1) / 2 * visible.height);
}

// The counter is added to the given parent and returned for the caller to place or remove.
kite::Layer* ShoppingMallFixture::addTouchCounter(kite::Node* parent, int* began) {
    TouchCounter* counter = TouchCounter::create(began);
    parent->addChild(counter);
    return counter;
}

}  // namespace kite_test
