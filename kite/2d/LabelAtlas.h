#pragma once

#include <cstdint>
#include <string>

#include "kite/2d/AtlasNode.h"
#include "kite/2d/LabelProtocol.h"

namespace kite {

// A text drawn from a character map: an image of equal cells, one per byte value in order
// from the start character, row after row. Each byte of the text takes one cell, so a
// multi-byte character takes several, and a byte below the start character wraps round to a
// high cell.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Null, with a log line, when the map cannot be loaded or the atlas cannot be set up.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    // An empty label, for a later initWithString.
    static LabelAtlas* create();

    // The character map through the director's texture cache.
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    std::string getDescription() const override;

    // Grows the atlas for a longer text; when it cannot grow, the old text stays, with a log
    // line. The content size becomes (bytes x item width, item height).
    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;

protected:
    LabelAtlas() = default;

    void updateColor() override;

    std::string _string;
    int32_t _mapStartChar = 0;
};

}  // namespace kite
