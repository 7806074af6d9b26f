/*
 * Fills a rectangle with one colour. initWithColor stores the colour and opacity, updateColor
 * spreads them as floats over the four corner colours, and setContentSize stretches the corner
 * positions. draw queues a custom command and transforms the corners on the CPU into
 * _noMVPVertices. When that command runs, it calls onDraw, which feeds those vertices and colours
 * straight from client memory to a program that applies no model-view matrix, as a four-vertex
 * triangle strip. onDraw reads what the latest draw stored, so draw has to run before the command
 * does.
 */
#include "kite/2d/LayerColor.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <new>

#include "kite/base/Director.h"
#include "kite/math/Vec4.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Renderer.h"

namespace kite {

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new (std::nothrow) LayerColor();
    if (!layer) {
        return nullptr;
    }
    // initWithColor as written always answers true, so its result is not checked.
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor::LayerColor() {
    // The command calls back into this layer. It passes the transform that the latest draw stored,
    // read when the command runs rather than when it was queued.
    _customCommand.func = [this] { onDraw(_drawTransform); };
}

std::string LayerColor::getDescription() const {
    char text[48];
    // The longest text is "<LayerColor | Tag = -2147483648>", 32 characters, so 48 bytes hold any
    // tag without truncation.
    std::snprintf(text, sizeof(text), "<LayerColor | Tag = %d>", _tag);
    return text;
}

bool LayerColor::init() {
    const Size& size = _director->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& size = _director->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // This replaces the header's premultiplied default. updateColor never scales the colour by its
    // opacity, so the blend has to be the non-premultiplied one.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;
    // Every corner starts at the origin. setContentSize then writes only the components that
    // depend on the size, and the rest stay zero.
    for (Vec2& corner : _squareVertices) {
        corner = Vec2::ZERO;
    }
    // The corner colours are ready before the size and the program are set.
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

// The other four components stay zero from initWithColor. For a size of 100x50 the corners become
// (0,0), (100,0), (0,50) and (100,50), which is strip order.
void LayerColor::setContentSize(const Size& size) {
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3].x = size.width;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::updateColor() {
    // For a displayed colour of (255, 128, 0) at opacity 128, every corner gets (1.0, 0.502, 0.0,
    // 0.502).
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                        _displayedColor.b / 255.0f, _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors) {
        corner = color;
    }
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(_globalZOrder, transform, flags);
    // This is the transform that the command's function hands to onDraw.
    _drawTransform = transform;
    renderer->addCommand(&_customCommand);

    // The program applies no model-view matrix, so each corner is taken to its final position here
    // by _modelViewTransform. These vertices are refreshed on every draw.
    for (int i = 0; i < 4; ++i) {
        Vec4 corner(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1);
        _modelViewTransform.transformVector(&corner);
        // The division by w is the perspective divide. For an affine matrix w stays 1 and the
        // point is unchanged.
        _noMVPVertices[i] = Vec3(corner.x / corner.w, corner.y / corner.w, corner.z / corner.w);
    }
}

void LayerColor::onDraw(const Mat4& transform) {
    GLProgram* program = getGLProgram();
    // Without a program nothing is drawn, and the batch and vertex counters are left alone.
    if (!program) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // Unbinding the array buffer makes the two attribute pointers below read from client memory:
    // _noMVPVertices and _squareColors.
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0,
                           _noMVPVertices);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // With the corners in the order origin, (w,0), (0,h), (w,h), the strip makes triangles 0-1-2
    // and 1-2-3, which together cover the rectangle.
    gl.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    Renderer* renderer = _director->getRenderer();
    // This draw is counted in the renderer's statistics as one batch of four vertices.
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(4);
}

}  // namespace kite
