/*
 * Sets up and draws an atlas node. initWithTexture checks the texture and cell size, builds a
 * TextureAtlas with room for the requested cells, picks the blend function from the texture's
 * alpha kind and counts how many whole cells fit in each row and column. draw hands the first
 * quads-to-draw quads to one quad command. The colour setters keep the colour as given in
 * _colorUnmodified, so switching opacity-modifies-RGB or the texture does not lose it.
 */
#include "kite/2d/AtlasNode.h"

#include <new>
#include <utility>

#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureAtlas.h"

namespace kite {

AtlasNode::~AtlasNode() = default;

bool AtlasNode::initWithTexture(Texture2D* texture, int itemWidth, int itemHeight,
                                ssize_t itemsToRender) {
    if (!texture) {
        log("AtlasNode: refused to start without a texture");
        return false;
    }
    // The cell grid divides the texture by these sizes.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("AtlasNode: refused cells of %d x %d", itemWidth, itemHeight);
        return false;
    }
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    auto atlas = RefPtr<TextureAtlas>::adopt(new (std::nothrow) TextureAtlas());
    if (!atlas || !atlas->initWithTexture(texture, itemsToRender)) {
        log("AtlasNode: no texture atlas for %zd cells", itemsToRender);
        return false;
    }
    // Stored only after the atlas initialises, so a failed init leaves the node without one.
    _textureAtlas = std::move(atlas);

    // Needs _textureAtlas set, as does calculateMaxItems: both read its texture.
    updateBlendFunc();
    // Set again after updateBlendFunc, which also goes through setOpacityModifyRGB.
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = _textureAtlas->getTexture();
    const Size size =
        _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // Truncates to whole cells: a 100 x 64 texture with 32 x 16 cells gives 3 per row and 4 per
    // column.
    _itemsPerColumn = static_cast<int32_t>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int32_t>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateBlendFunc() {
    if (_textureAtlas->getTexture()->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_textureAtlas || !_glProgramState) {
        return;
    }
    Texture2D* texture = _textureAtlas->getTexture();
    // Texture name 0 when the atlas holds no texture.
    _quadCommand.init(_globalZOrder, texture ? texture->getName() : 0, _glProgramState, _blendFunc,
                      _textureAtlas->getQuads(), _quadsToDraw, transform, flags);
    renderer->addCommand(&_quadCommand);
}

// --- Colour and opacity ---------------------------------------------------------------------

Color4B AtlasNode::quadColor() const {
    return displayedVertexColor(_isOpacityModifyRGB);
}

const Color3B& AtlasNode::getColor() const {
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

// The node keeps the colour as given: the vertex colours are scaled by the opacity once, in
// quadColor, which also follows opacity cascading from a parent.
void AtlasNode::setColor(const Color3B& color) {
    _colorUnmodified = color;
    Node::setColor(color);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_isOpacityModifyRGB) {
        // Runs the colour through setColor again after each opacity change.
        setColor(_colorUnmodified);
    }
}

void AtlasNode::setOpacityModifyRGB(bool modify) {
    // Read before the flag flips, because the flag picks where getColor reads from; the colour
    // shown stays the same across the switch.
    const Color3B color = getColor();
    _isOpacityModifyRGB = modify;
    setColor(color);
}

// --- Texture --------------------------------------------------------------------------------

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas || !texture) {
        log("AtlasNode: refused a texture %s", texture ? "before init" : "that is null");
        return;
    }
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    // Follows the new texture's alpha kind, as in init.
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
}

}  // namespace kite
