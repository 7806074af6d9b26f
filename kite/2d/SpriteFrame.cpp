/*
 * Builds sprite frames from a pixel rectangle, a rotation flag, an offset and an untrimmed size,
 * storing each value both in pixels and in points. Both init paths go through setValues, which
 * derives the point values from the director's content scale factor at that moment. A frame either
 * retains its texture or keeps only a file name, which getTexture resolves through the texture
 * cache each time it is asked.
 */
#include "kite/2d/SpriteFrame.h"

#include <new>

#include "kite/base/Director.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"

namespace kite {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                            bool rotated, const Vec2& offsetInPixels,
                                            const Size& untrimmedSizeInPixels) {
    // Allocation failure gives null rather than an exception.
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) {
        return nullptr;
    }
    // initWithTexture always returns true, so its result needs no check.
    frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() = default;

void SpriteFrame::setValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                            const Size& untrimmedSizeInPixels) {
    // The scale is read on every call, so point values follow the factor in force now; with scale
    // 2, a pixel rectangle (10, 20, 64, 32) becomes (5, 10, 32, 16) in points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    _rectInPixels = rectInPixels;
    _rect = Rect(rectInPixels.origin.x / scale, rectInPixels.origin.y / scale,
                 rectInPixels.size.width / scale, rectInPixels.size.height / scale);
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / scale, offsetInPixels.y / scale);
    _originalSizeInPixels = untrimmedSizeInPixels;
    _originalSize = Size(untrimmedSizeInPixels.width / scale, untrimmedSizeInPixels.height / scale);
    _rotated = rotated;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    setTexture(texture);
    setValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels) {
    // Clearing the texture makes getTexture fall back to the file name.
    setTexture(nullptr);
    _textureFilename = filename;
    setValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new (std::nothrow) SpriteFrame();
    if (!copy) {
        return nullptr;
    }
    // The point values are derived again from the pixel values with the current scale factor, so
    // they differ from the source's if the factor has changed since.
    copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                  _originalSizeInPixels);
    // Set after the init call, because initWithTextureFilename clears the texture; a source
    // without a retained texture gives a copy that has only the file name.
    copy->setTexture(_texture);
    copy->autorelease();
    return copy;
}

Texture2D* SpriteFrame::getTexture() const {
    if (_texture) {
        return _texture;
    }
    // The cache's texture is not stored here, so each call goes back to the cache; with no texture
    // and an empty name the result is null.
    if (!_textureFilename.empty()) {
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    _texture.reset(texture);
}

}  // namespace kite
