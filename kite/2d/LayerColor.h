#pragma once

#include <string>

#include "kite/2d/BlendProtocol.h"
#include "kite/2d/Layer.h"
#include "kite/math/Color.h"
#include "kite/math/Vec2.h"
#include "kite/math/Vec3.h"
#include "kite/renderer/CustomCommand.h"

namespace kite {

// A layer that fills its content rectangle with one colour, blended without premultiplied
// alpha. Its corners are transformed on the CPU each frame and drawn by a program that takes
// no model-view matrix.
class LayerColor : public Layer, public BlendProtocol {
public:
    // Over the director's window; null when the allocation fails.
    static LayerColor* create(const Color4B& color);

    std::string getDescription() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Transparent black over the window.
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    LayerColor();

    // The corner colours from the displayed colour and opacity.
    void updateColor() override;

private:
    void onDraw(const Mat4& transform);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // Origin, (w, 0), (0, h), (w, h): the order of a triangle strip.
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
    Mat4 _drawTransform;
};

}  // namespace kite
