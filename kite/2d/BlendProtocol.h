#pragma once

#include "kite/math/BlendFunc.h"

namespace kite {

// A drawable whose blend function can be read and set.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace kite
