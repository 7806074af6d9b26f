#pragma once

#include "kite/2d/BlendProtocol.h"

namespace kite {

class Texture2D;

// A drawable made from a texture.
class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace kite
