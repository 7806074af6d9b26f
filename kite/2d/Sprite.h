#pragma once

#include <sys/types.h>

#include <string>

#include "kite/2d/Node.h"
#include "kite/2d/TextureProtocol.h"
#include "kite/math/BlendFunc.h"
#include "kite/math/Rect.h"
#include "kite/math/Vertex.h"
#include "kite/renderer/QuadCommand.h"

namespace kite {

class SpriteFrame;
class Texture2D;

// A node that draws one textured rectangle: a rectangle of its texture mapped onto its
// content area and tinted by its displayed colour and opacity. It owns its quad (positions in
// its own space) and its quad command, and reuses both every frame; sprites that share a
// texture, program and blend function draw in one call when their commands are neighbours.
class Sprite : public Node, public TextureProtocol {
public:
    // From an image file through the director's texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& filename);
    // The whole texture; null texture: the shared white one.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    ~Sprite() override;

    std::string getDescription() const override;
    // Queues the quad unless the last visibility test put the sprite outside the window.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // No texture (the shared white one) and an empty rectangle.
    bool init() override;
    // Colours are premultiplied by the opacity while set.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    // False when the texture cache cannot load the file.
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // The file's texture over its whole size (an empty rectangle when it cannot be loaded).
    virtual void setTexture(const std::string& filename);
    // Null: the shared white texture. The texture rectangle is kept, so a texture of another
    // size is drawn stretched into the old rectangle.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }

    // The rectangle of the texture shown, in points; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    // A rectangle stored turned by 90 degrees, inside an untrimmed picture of that size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // The lower-left corner of the drawn rectangle inside the content area.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    // A null frame, or a name the frame cache does not know, is ignored with a log line.
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* frame);
    virtual void setDisplayFrame(SpriteFrame* frame);
    // Whether the sprite shows that frame's rectangle of that frame's texture.
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame of what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const;
    // Frame `index` of the cached animation; an unknown animation or index is ignored with a
    // log line.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName,
                                                  ssize_t frameIndex);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    Sprite();

    void updateColor() override;
    // Texture coordinates of the rectangle; nothing without a texture.
    virtual void setTextureCoords(const Rect& rect);
    // Premultiplied blending (and colours) for a premultiplied texture, plain alpha otherwise.
    virtual void updateBlendFunc();

private:
    void updateQuadPositions();

    BlendFunc _blendFunc;
    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    QuadCommand _quadCommand;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad;
    bool _opacityModifyRGB = false;
    bool _insideBounds = true;
};

}  // namespace kite
