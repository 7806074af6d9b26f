#pragma once

#include <string>

#include "kite/base/Clonable.h"
#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/math/Rect.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {

class Texture2D;

// A rectangle of a texture, possibly stored turned by 90 degrees, with the offset and the
// untrimmed size of the picture it was trimmed from. Values are kept in pixels and in points
// (pixels / the director's content scale factor). The texture is retained, or named by a file
// that the texture cache loads on demand.
class SpriteFrame : public Ref, public Clonable {
public:
    // Null when the allocation fails.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels,
                                 bool rotated, const Vec2& offsetInPixels,
                                 const Size& untrimmedSizeInPixels);

    // A new autoreleased frame with the same values and texture.
    SpriteFrame* clone() const override;

    // The retained texture, else the texture cache's for the file name (not kept), else null.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    const std::string& getTextureFilename() const { return _textureFilename; }

private:
    SpriteFrame() = default;

    void setValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                   const Size& untrimmedSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    RefPtr<Texture2D> _texture;
    std::string _textureFilename;
};

}  // namespace kite
