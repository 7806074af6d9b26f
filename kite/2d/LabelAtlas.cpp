/*
 * Lays out a text as atlas quads, one per byte, each showing the map cell its byte selects. Init
 * loads the map through the texture cache, sets up the atlas for the text's length, stores the
 * start character and then sets the text. setString grows the atlas as needed and rebuilds every
 * quad through updateAtlasValues; updateColor only repaints quads already laid out.
 */
#include "kite/2d/LabelAtlas.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/Log.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureAtlas.h"
#include "kite/renderer/TextureCache.h"

namespace kite {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    return createWith(new (std::nothrow) LabelAtlas(), [&](LabelAtlas* label) {
        return label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create() {
    auto* label = new (std::nothrow) LabelAtlas();
    if (label) {
        label->autorelease();
    }
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    Texture2D* texture = _director->getTextureCache()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: no character map \"%s\"", charMapFile.c_str());
        return false;
    }
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth,
                                int itemHeight, int startCharMap) {
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<ssize_t>(text.size()))) {
        return false;
    }
    // The start character is stored before setString, whose layout subtracts it from each byte.
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

std::string LabelAtlas::getDescription() const {
    char head[48];
    std::snprintf(head, sizeof(head), "<LabelAtlas | Tag = %d, Label = '", _tag);
    return head + _string + "'>";
}

void LabelAtlas::setString(const std::string& label) {
    // Before init there is no atlas, so the text is refused.
    if (!_textureAtlas) {
        log("LabelAtlas: refused a text before init");
        return;
    }
    const auto length = static_cast<ssize_t>(label.size());
    // The atlas is resized only when the text has more bytes than quads in use; a shorter text
    // reuses the quads, and _quadsToDraw limits what is drawn.
    if (length > _textureAtlas->getTotalQuads() && !_textureAtlas->resizeCapacity(length)) {
        log("LabelAtlas: no room for a text of %zd bytes; the text stays \"%s\"", length,
            _string.c_str());
        return;
    }
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    // A zero cell count per row would divide by zero below, so nothing is laid out.
    if (_itemsPerRow == 0) {
        return;
    }
    const Texture2D* texture = _textureAtlas->getTexture();
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Cells are measured in texture pixels, so they scale by the content scale factor while vertex
    // positions do not. Example: item width 16, factor 2, a texture 256 wide: cellWide is 32, and
    // each cell is 0.125 of the width.
    const float scale = _ignoreContentScaleFactor ? 1 : _director->getContentScaleFactor();
    const float cellWide = _itemWidth * scale;
    const float cellHigh = _itemHeight * scale;
    const Color4B color = quadColor();
    const auto length = static_cast<ssize_t>(_string.size());

    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < length; ++i) {
        // With start '0' (48), byte '3' (51) picks cell 3, and a space (32) gives (32 - 48) & 0xFF
        // = 240.
        const int cell = (static_cast<unsigned char>(_string[i]) - _mapStartChar) & 0xFF;
        // Cells run row after row, so with 10 per row, cell 13 is column 3 of row 1.
        const float left = static_cast<float>(cell % _itemsPerRow) * cellWide / textureWide;
        const float top = static_cast<float>(cell / _itemsPerRow) * cellHigh / textureHigh;
        const float right = left + cellWide / textureWide;
        const float bottom = top + cellHigh / textureHigh;
        const auto x0 = static_cast<float>(i * _itemWidth);
        const auto x1 = static_cast<float>((i + 1) * _itemWidth);
        const auto height = static_cast<float>(_itemHeight);

        // Top vertices sit at y = item height and take the row's top coordinate; quad i spans x
        // from i to i + 1 item widths.
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl = {{x0, height, 0}, color, {left, top}};
        quad.tr = {{x1, height, 0}, color, {right, top}};
        quad.bl = {{x0, 0, 0}, color, {left, bottom}};
        quad.br = {{x1, 0, 0}, color, {right, bottom}};
    }
    // New quads are counted as in use so the atlas draws them; a shorter text leaves the count as
    // it was.
    if (length > _textureAtlas->getTotalQuads()) {
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
    }
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) {
        return;
    }
    const Color4B color = quadColor();
    // After a failed allocation the atlas may hold fewer quads than the text has bytes.
    const ssize_t count =
        std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (ssize_t i = 0; i < count; ++i) {
        V3F_C4B_T2F_Quad quad = quads[i];
        quad.tl.color = quad.tr.color = quad.bl.color = quad.br.color = color;
        _textureAtlas->updateQuad(&quad, i);
    }
}

}  // namespace kite
