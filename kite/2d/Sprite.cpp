/*
 * Sets up textured quads for sprites and queues each one as a single quad command when drawn.
 * Every initialiser ends in the three-argument initWithTexture, which resets state, falls back to
 * a cached 2×2 texture when given none, and applies the texture rectangle. setTextureRect fills
 * the quad's texture coordinates from a rectangle in points and its positions from the trim offset
 * inside the untrimmed content size. Sprite frames take the same path through setSpriteFrame,
 * which first stores the frame's offset. Transform setters mark the sprite and its sprite children
 * dirty for batch drawing, and batch data is allocated only on first use.
 */
#include "kite/2d/Sprite.h"

#include <cstdio>
#include <new>

#include "kite/2d/Animation.h"
#include "kite/2d/AnimationCache.h"
#include "kite/2d/SpriteFrame.h"
#include "kite/2d/SpriteFrameCache.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/platform/Image.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"

namespace kite {

const unsigned char kt_2x2_white_image[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

// The fallback texture is made once under this key and then reused from the texture cache.
const char* const kWhiteTextureKey = "/kt_2x2_white_image";

Texture2D* whiteTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* texture = cache->getTextureForKey(kWhiteTextureKey)) {
        return texture;
    }
    auto* image = new (std::nothrow) Image();
    if (!image) {
        return nullptr;
    }
    Texture2D* texture = nullptr;
    // When the image fails to initialise, nothing is added and null is returned; the image is
    // released either way.
    if (image->initWithRawData(kt_2x2_white_image, sizeof(kt_2x2_white_image), 2, 2, 8, false)) {
        texture = cache->addImage(image, kWhiteTextureKey);
    }
    image->release();
    return texture;
}

Rect wholeTexture(Texture2D* texture) {
    if (!texture) {
        return Rect();
    }
    const Size size = texture->getContentSize();
    // The rectangle is in the texture's content size; a null texture gives an empty rectangle.
    return Rect(0, 0, size.width, size.height);
}

}  // namespace

Sprite* Sprite::create(const std::string& filename) {
    return createWith(new (std::nothrow) Sprite(),
                      [&](Sprite* sprite) { return sprite->initWithFile(filename); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith(new (std::nothrow) Sprite(),
                      [&](Sprite* sprite) { return sprite->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createWith(new (std::nothrow) Sprite(), [&](Sprite* sprite) {
        return sprite->initWithTexture(texture, rect, rotated);
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    // The null check runs before anything is allocated.
    if (!frame) {
        log("Sprite: refused to make a sprite of a null sprite frame");
        return nullptr;
    }
    return createWith(new (std::nothrow) Sprite(), &Sprite::initWithSpriteFrame, frame);
}

// The sprite's place in its batch node, for batch drawing alone.
struct Sprite::BatchData {
    // The batch node's, which keeps it.
    TextureAtlas* textureAtlas = nullptr;
    // -1 means no atlas slot, and the getter also reports -1 when no batch data exists.
    ssize_t atlasIndex = -1;
    bool shouldBeHidden = false;
    Mat4 transformToBatch;
};

Sprite::Sprite() = default;

// The frame goes before its texture.
Sprite::~Sprite() {
    _spriteFrame.reset();
    _texture.reset();
}

std::string Sprite::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<Sprite | Tag = %d, TextureID = %d>", _tag,
                  _texture ? static_cast<int>(_texture->getName()) : 0);
    return text;
}

// --- Initialisation -------------------------------------------------------------------------

bool Sprite::init() {
    // A null texture turns into the fallback texture in setTexture, with an empty rectangle.
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    _batchNode = nullptr;
    _recursiveDirty = false;
    // The setters below raise dirty marks through markDirtyForBatch. setBatchNode(nullptr) clears
    // them again, and they are set once at the end.
    setDirty(false);
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = Vec2::ZERO;

    _quad = V3F_C4B_T2F_Quad();
    const Color4B white(255, 255, 255, 255);
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = white;

    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // A null texture is replaced here before setTextureRect reads the texture's pixel size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);

    _recursiveDirty = true;
    setDirty(true);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: refused to initialise from a null sprite frame");
        return false;
    }
    const bool initialised = initWithTexture(frame->getTexture(), frame->getRect());
    // The init call uses the frame's rectangle unrotated. setSpriteFrame then reapplies rotation,
    // offset and original size. The init result is returned even though the frame is applied
    // either way.
    setSpriteFrame(frame);
    return initialised;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        // A failed load leaves the sprite uninitialised.
        return false;
    }
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, rect);
}

// --- Texture and rectangle ------------------------------------------------------------------

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    setTexture(texture);
    // If the load fails, setTexture takes the fallback texture and the rectangle is empty.
    setTextureRect(wholeTexture(texture));
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        // whiteTexture can itself return null, which then compares against the current texture.
        texture = whiteTexture();
    }
    if (texture == _texture) {
        return;
    }
    _texture.reset(texture);
    // The blend function and opacityModifyRGB follow whether the new texture has premultiplied
    // alpha.
    updateBlendFunc();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // The rotation flag is set before the texture coordinates are computed, and the content size
    // before the offset below.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // For example, a content size of 100×80, a rectangle of 60×40 and an unflipped offset of (5,
    // -3) give an offset of (25, 17). The quad then spans (25, 17) to (85, 57).
    _offsetPosition.x =
        _unflippedOffsetPositionFromCenter.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y =
        _unflippedOffsetPositionFromCenter.y + (_contentSize.height - _rect.size.height) / 2;
    updateQuadPositions();
}

void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
}

void Sprite::updateQuadPositions() {
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0);
    _quad.br.position = Vec3(x2, y1, 0);
    _quad.tl.position = Vec3(x1, y2, 0);
    _quad.tr.position = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rect) {
    if (!_texture) {
        return;
    }
    // The rectangle is in points and the texture size in pixels. At scale 2, a rectangle at x = 10
    // and 30 wide on a texture 256 pixels wide gives u from 20/256 to 80/256.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                      rect.size.height * scale);
    const float atlasWidth = static_cast<float>(_texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(_texture->getPixelsHigh());

    // A rotated rectangle lies turned in the atlas, so its height spans u and its width spans v.
    // Moving along the sprite's x from bl to br changes v.
    if (_rectRotated) {
        const float left = pixels.origin.x / atlasWidth;
        const float right = (pixels.origin.x + pixels.size.height) / atlasWidth;
        const float top = pixels.origin.y / atlasHeight;
        const float bottom = (pixels.origin.y + pixels.size.width) / atlasHeight;
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        const float left = pixels.origin.x / atlasWidth;
        const float right = (pixels.origin.x + pixels.size.width) / atlasWidth;
        const float top = pixels.origin.y / atlasHeight;
        const float bottom = (pixels.origin.y + pixels.size.height) / atlasHeight;
        // v grows from the rectangle's top edge, so the bottom corners take the larger v.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

void Sprite::updateBlendFunc() {
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// --- Sprite frames --------------------------------------------------------------------------

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: refused a null sprite frame");
        return;
    }
    _spriteFrame.reset(frame);
    // The offset is stored before setTextureRect, which uses it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // setTexture also returns early for the same texture; this skips the call entirely.
    if (texture != _texture) {
        setTexture(texture);
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) {
        return false;
    }
    Texture2D* texture = frame->getTexture();
    // Textures are compared by GL name rather than by pointer. Rectangle and offset are compared
    // in points.
    return frame->getRect().equals(_rect) && texture && _texture &&
           texture->getName() == _texture->getName() &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Each call builds a new frame in pixels from the current rectangle and offset. It does not
    // return the stored _spriteFrame.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return SpriteFrame::createWithTexture(
        _texture,
        Rect(_rect.origin.x * scale, _rect.origin.y * scale, _rect.size.width * scale,
             _rect.size.height * scale),
        _rectRotated,
        Vec2(_unflippedOffsetPositionFromCenter.x * scale,
             _unflippedOffsetPositionFromCenter.y * scale),
        Size(_contentSize.width * scale, _contentSize.height * scale));
}

SpriteFrame* Sprite::getDisplayFrame() const {
    return getSpriteFrame();
}

SpriteFrame* Sprite::displayFrame() const {
    return getSpriteFrame();
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName,
                                              ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named \"%s\"", animationName.c_str());
        return;
    }
    const Vector<SpriteFrame*>& frames = animation->getFrames();
    // Both ends are checked, so negative indices are refused as well.
    if (frameIndex < 0 || frameIndex >= frames.size()) {
        log("Sprite: animation \"%s\" has no frame %zd", animationName.c_str(), frameIndex);
        return;
    }
    setSpriteFrame(frames.at(frameIndex));
}

// --- Transform and batch marks -------------------------------------------------------------

void Sprite::markDirtyForBatch() {
    // The early return keeps repeated setter calls from walking the children again until the marks
    // are cleared.
    if (_recursiveDirty) {
        return;
    }
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty()) {
        setDirtyRecursively(true);
    }
}

void Sprite::setDirtyRecursively(bool dirty) {
    _recursiveDirty = dirty;
    setDirty(dirty);
    for (Node* child : _children) {
        // Only Sprite children are marked; other nodes are skipped, along with everything beneath
        // them.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) {
            sprite->setDirtyRecursively(dirty);
        }
    }
}

void Sprite::setReorderChildDirtyRecursively() {
    if (_reorderChildDirty) {
        return;
    }
    _reorderChildDirty = true;
    // The walk climbs through Sprite parents and stops at the first one already marked or at a
    // parent that is not a Sprite.
    if (auto* parent = dynamic_cast<Sprite*>(_parent)) {
        parent->setReorderChildDirtyRecursively();
    }
}

Sprite::BatchData& Sprite::batchData() {
    if (!_batchData) {
        _batchData = std::make_unique<BatchData>();
    }
    return *_batchData;
}

TextureAtlas* Sprite::getTextureAtlas() const {
    return _batchData ? _batchData->textureAtlas : nullptr;
}

void Sprite::setTextureAtlas(TextureAtlas* textureAtlas) {
    // Clearing a sprite that has no batch data allocates nothing, because the getters already
    // return those defaults.
    if (_batchData || textureAtlas) {
        batchData().textureAtlas = textureAtlas;
    }
}

ssize_t Sprite::getAtlasIndex() const {
    return _batchData ? _batchData->atlasIndex : -1;
}

void Sprite::setAtlasIndex(ssize_t atlasIndex) {
    if (_batchData || atlasIndex != -1) {
        batchData().atlasIndex = atlasIndex;
    }
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    _batchNode = batchNode;
    if (!batchNode) {
        if (_batchData) {
            _batchData->atlasIndex = -1;
            _batchData->textureAtlas = nullptr;
        }
        _recursiveDirty = false;
        setDirty(false);
        // Leaving a batch recomputes the quad positions from the rectangle and offset.
        updateQuadPositions();
    }
}

void Sprite::updateTransform() {
    Node::updateTransform();
}

void Sprite::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    // Each of these setters applies the base change first, then raises the batch marks.
    markDirtyForBatch();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markDirtyForBatch();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markDirtyForBatch();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markDirtyForBatch();
}

void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    markDirtyForBatch();
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markDirtyForBatch();
}

void Sprite::setPositionZ(float positionZ) {
    Node::setPositionZ(positionZ);
    markDirtyForBatch();
}

void Sprite::setSkewX(float skewX) {
    Node::setSkewX(skewX);
    markDirtyForBatch();
}

void Sprite::setSkewY(float skewY) {
    Node::setSkewY(skewY);
    markDirtyForBatch();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    markDirtyForBatch();
}

void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    markDirtyForBatch();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markDirtyForBatch();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markDirtyForBatch();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markDirtyForBatch();
}

// --- Colour and drawing ---------------------------------------------------------------------

void Sprite::setOpacityModifyRGB(bool modify) {
    // Colours are recomputed only when the flag actually changes.
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

void Sprite::updateColor() {
    const Color4B color = displayedVertexColor(_opacityModifyRGB);
    // All four corners share one colour, and ProgressTimer reads a single corner on that basis.
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (flags & FLAGS_TRANSFORM_DIRTY) {
        // Visibility is recomputed only when the transform changes; otherwise the last result is
        // reused.
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    // A sprite whose initialisation failed has no program to draw with.
    if (!_insideBounds || !_glProgramState) {
        return;
    }
    // Without a texture, texture 0 is used; the command covers one quad and carries the transform.
    _quadCommand.init(_globalZOrder, _texture ? _texture->getName() : 0, _glProgramState,
                      _blendFunc, &_quad, 1, transform, flags);
    renderer->addCommand(&_quadCommand);
}

}  // namespace kite
