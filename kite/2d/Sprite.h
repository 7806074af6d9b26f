#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "kite/2d/Node.h"
#include "kite/2d/TextureProtocol.h"
#include "kite/base/RefPtr.h"
#include "kite/math/BlendFunc.h"
#include "kite/math/Rect.h"
#include "kite/math/Vertex.h"
#include "kite/renderer/QuadCommand.h"

namespace kite {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// 2 x 2 RGBA8888 pixels, every byte 255: what a sprite without a texture draws.
extern const unsigned char kt_2x2_white_image[16];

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

    // The transform setters mark the sprite (and, when it has children, its sprite subtree)
    // dirty for batch drawing; nothing else reads the marks.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    // Only batch drawing consumes the dirty marks; outside a batch node they stay set and the
    // call goes on to the children.
    void updateTransform() override;

    // Null outside a batch node, which is every sprite here: nothing makes batch nodes.
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    // Null leaves the batch: no atlas and no index in it, and the quad is placed again from the
    // offset and the rectangle.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    // The batch node's atlas (not retained) and the sprite's quad in it; null and -1 outside a
    // batch node.
    TextureAtlas* getTextureAtlas() const;
    void setTextureAtlas(TextureAtlas* textureAtlas);
    ssize_t getAtlasIndex() const;
    void setAtlasIndex(ssize_t atlasIndex);
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }
    // Marks this sprite's children for sorting, and each sprite above it, whose order in a
    // batch follows.
    virtual void setReorderChildDirtyRecursively();
    // Sets both dirty marks on this sprite and on every sprite below it through sprites.
    virtual void setDirtyRecursively(bool dirty);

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
    virtual SpriteFrame* displayFrame() const;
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
    // What each transform setter does after the node's own setter.
    void markDirtyForBatch();

    // What every frame reads and writes first: the marks a move tests, the visibility, what
    // the command is made of, the command and the quad the renderer reads back.
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _insideBounds = true;
    BlendFunc _blendFunc;
    RefPtr<Texture2D> _texture;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;

    SpriteBatchNode* _batchNode = nullptr;
    RefPtr<SpriteFrame> _spriteFrame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _opacityModifyRGB = false;

    // What only drawing through a batch node uses, made on first use: it stays out of the
    // fields every frame reads, and a sprite outside a batch node has none.
    struct BatchData;
    BatchData& batchData();
    std::unique_ptr<BatchData> _batchData;
};

}  // namespace kite
