#pragma once

#include <sys/types.h>

#include <cstdint>

#include "kite/2d/Node.h"
#include "kite/2d/TextureProtocol.h"
#include "kite/base/RefPtr.h"
#include "kite/math/BlendFunc.h"
#include "kite/math/Color.h"
#include "kite/renderer/QuadCommand.h"

namespace kite {

class TextureAtlas;

// A node that draws equal-sized cells of one texture, many at a time, in one quad command.
// The texture is a grid of cells; subclasses choose the cells and fill the atlas's quads in
// `updateAtlasValues`. The node keeps its colour as set: subclasses scale the vertex colours
// by the opacity when opacity modifies RGB (premultiplied textures).
class AtlasNode : public Node, public TextureProtocol {
public:
    ~AtlasNode() override;

    // Cells of itemWidth x itemHeight points (pixels when the content scale factor is
    // ignored), room for itemsToRender of them. False, with a log line, for a null texture,
    // a cell size that is not positive or an atlas that cannot be allocated.
    bool initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, ssize_t itemsToRender);

    virtual void updateAtlasValues() = 0;

    // Queues the first quads-to-draw quads of the atlas; nothing before a successful init.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setOpacity(uint8_t opacity) override;
    // The colour as set, whether or not opacity modifies RGB.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // Null before a successful init. Setting one before it is refused with a log line.
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Cell sizes count in pixels rather than points; set before init.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }

protected:
    AtlasNode() = default;

    // The vertex colour of every cell: the displayed colour and opacity, the colour scaled
    // by the opacity when opacity modifies RGB.
    Color4B quadColor() const;

    int32_t _itemsPerRow = 0;
    int32_t _itemsPerColumn = 0;
    int32_t _itemWidth = 0;
    int32_t _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::WHITE;
    RefPtr<TextureAtlas> _textureAtlas;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc;
    ssize_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;

private:
    void updateBlendFunc();
    void calculateMaxItems();
};

}  // namespace kite
