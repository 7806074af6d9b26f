/*
 * Builds and draws the vertices that reveal part of a sprite for a percentage. Each accepted
 * percentage change runs updateProgress, which picks the radial fan builder or the bar strip
 * builder. Both map points of the sprite's unit square through vertexAt to a position and a
 * texture coordinate taken from the sprite's quad, then copy the quad's colour into every vertex.
 * draw queues a custom command only while vertices exist, and its callback onDraw later binds the
 * sprite's texture and blend function and draws the stored array from client memory. Type and
 * sprite changes zero the vertex count, so nothing is drawn until the percentage changes again.
 */
#include "kite/2d/ProgressTimer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/renderer/GLFunctions.h"
#include "kite/renderer/GLProgram.h"
#include "kite/renderer/GLProgramState.h"
#include "kite/renderer/GLStateCache.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"

namespace kite {

// The attribute pointers in onDraw rely on this layout.
static_assert(std::is_standard_layout<ProgressTimer::Vertex>::value, "vertices are drawn raw");
static_assert(sizeof(ProgressTimer::Vertex) == 20, "a vertex is 20 bytes");
static_assert(offsetof(ProgressTimer::Vertex, position) == 0, "position at byte 0");
static_assert(offsetof(ProgressTimer::Vertex, color) == 8, "colour at byte 8");
static_assert(offsetof(ProgressTimer::Vertex, texCoords) == 12, "texture coordinates at byte 12");

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kBarVertices = 4;

Vec2 scaled(const Vec2& v, float factor) {
    return Vec2(v.x * factor, v.y * factor);
}

// At t = 0 this gives a, at t = 1 it gives b, and at t = 0.25 it gives a point a quarter of the
// way from a to b.
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return scaled(a, 1.0f - t) + scaled(b, t);
}

// The corners of the unit square clockwise from the top-right, packed two bits a corner in
// 0x4B: x is bit 2i + 1, y is bit 2i.
Vec2 boundaryTexCoord(int index) {
    // Indices outside 0 to 3 give the origin rather than shifting past the four packed corners.
    if (index < 0 || index > 3) {
        return Vec2::ZERO;
    }
    constexpr unsigned kCorners = 0x4B;
    // Shifting by 2i + 1 and by 2i brings corner i's two bits down, and masking with 1 turns each
    // into a coordinate of 0 or 1.
    return Vec2(static_cast<float>((kCorners >> (2 * index + 1)) & 1),
                static_cast<float>((kCorners >> (2 * index)) & 1));
}

// Where the line from the midpoint through the sweep point leaves the unit square, and the
// edge it leaves through: 0 is the right half of the top edge, 1 to 3 the right, bottom and
// left edges, 4 the left half of the top edge. Earlier edges win ties.
std::pair<Vec2, int> radialHit(const Vec2& midpoint, const Vec2& sweep) {
    // The nearest forward crossing wins, so bestT starts above any real parameter.
    float bestT = FLT_MAX;
    int index = 0;
    // Five passes over four edges: i = 4 pairs corner 0 with corner 3 again, and both of those
    // passes cut the top edge at midpoint.x. With midpoint (0.5, 0.5), edge 0 runs from (1, 1) to
    // (0.5, 1) and edge 4 from (0.5, 1) to (0, 1).
    for (int i = 0; i <= 4; ++i) {
        Vec2 edgeA = boundaryTexCoord(i % 4);
        Vec2 edgeB = boundaryTexCoord((i + 3) % 4);
        // The top edge is split at twelve o'clock.
        if (i == 0) {
            edgeB = lerp(edgeA, edgeB, 1.0f - midpoint.x);
        } else if (i == 4) {
            edgeA = lerp(edgeA, edgeB, 1.0f - midpoint.x);
        }
        float s = 0.0f;
        float t = 0.0f;
        // Parallel lines are skipped. The returned point shows that t runs along the line from
        // midpoint to sweep, with t = 1 at the sweep point.
        if (!Vec2::isLineIntersect(edgeA, edgeB, midpoint, sweep, &s, &t)) {
            continue;
        }
        // Both halves of the top edge lie on the line y = 1 and give the same t, so only s can
        // tell which half is crossed. For a midpoint inside the square, the nearest forward
        // crossing of a full edge's line already lies on the square, so full edges need no range
        // check.
        if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) {
            continue;
        }
        if (t >= 0.0f && t < bestT) {
            bestT = t;
            index = i;
        }
    }
    // The exit point is the midpoint moved bestT times the midpoint-to-sweep vector.
    return {midpoint + scaled(sweep - midpoint, bestT), index};
}

// A bar window pushed past an edge of the unit square keeps its width and slides back inside.
void slideInside(float& low, float& high) {
    // For example, low = -0.2 and high = 0.6 become 0 and 0.8, so the width of 0.8 is kept.
    if (low < 0.0f) {
        high -= low;
        low = 0.0f;
    }
    if (high > 1.0f) {
        low -= high - 1.0f;
        high = 1.0f;
    }
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new (std::nothrow) ProgressTimer();
    if (!timer) {
        return nullptr;
    }
    // The result of initWithSprite is not checked; as written it always returns true.
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() {
    // The command runs later, when the renderer processes it, so it reads the transform copied in
    // draw rather than a reference that may be gone by then.
    _customCommand.func = [this] { onDraw(_drawTransform); };
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    // The stored percentage already starts at 0, so this call returns early and builds no
    // vertices.
    setPercentage(0.0f);
    _vertexCount = 0;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    setMidpoint(Vec2(0.5f, 0.5f));
    _barChangeRate = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    // The vertices stay in the sprite's own space, so this program takes the node transform as a
    // uniform in onDraw.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

// --- Settings -------------------------------------------------------------------------------

void ProgressTimer::setPercentage(float percentage) {
    if (percentage == _percentage) {
        return;
    }
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    // This is the only place where midpoint, change rate, type and sprite changes reach the
    // vertices.
    updateProgress();
}

void ProgressTimer::setType(Type type) {
    if (type == _type) {
        return;
    }
    // onDraw chooses fan or strip from _type, so vertices built for the old type would be drawn
    // with the wrong primitive.
    _vertexCount = 0;
    _type = type;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) {
        return;
    }
    _sprite.reset(sprite);
    // Without a sprite the content size is zero.
    setContentSize(sprite ? sprite->getContentSize() : Size());
    _vertexCount = 0;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // For example, (1.3, -0.2) becomes (1, 0).
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

// Without a sprite the timer keeps its own colour and opacity.
void ProgressTimer::setColor(const Color3B& color) {
    if (!_sprite) {
        Node::setColor(color);
        return;
    }
    _sprite->setColor(color);
    // Copies the colour now on the sprite's quad into the vertices.
    updateColor();
}

const Color3B& ProgressTimer::getColor() const {
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (!_sprite) {
        Node::setOpacity(opacity);
        return;
    }
    _sprite->setOpacity(opacity);
    updateColor();
}

uint8_t ProgressTimer::getOpacity() const {
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

// --- Vertices -------------------------------------------------------------------------------

void ProgressTimer::updateProgress() {
    // Both enumerators are handled, so each type rebuilds its own shape.
    switch (_type) {
        case Type::RADIAL:
            updateRadial();
            break;
        case Type::BAR:
            updateBar();
            break;
    }
}

void ProgressTimer::updateRadial() {
    if (!_sprite) {
        return;
    }
    const float alpha = _percentage / 100.0f;
    // The rotation turns counter-clockwise. At 25 %, alpha is 0.25 and the angle is 2π·0.75, which
    // is a clockwise quarter turn. With midpoint (0.5, 0.5), the top point (0.5, 1) moves to (1,
    // 0.5). That line runs parallel to edge 0 and crosses the right edge at t = 1, so index is 1
    // and the fan is the midpoint, the top, corner (1, 1) and the hit (1, 0.5).
    const float angle = kTwoPi * (1.0f - alpha);
    const Vec2 top(_midpoint.x, 1.0f);
    // Counter-clockwise by 2π(1 − alpha) is clockwise by 2π·alpha.
    const Vec2 sweep = top.rotateByAngle(_midpoint, angle);

    Vec2 hit = top;
    int index = 0;
    // At 100 % the fan closes on the top point after all four corners, which is seven vertices. At
    // 0 % the count is three, with the last two both at the top, so the single triangle has no
    // area.
    if (alpha == 1.0f) {
        index = 4;
    } else if (alpha != 0.0f) {
        std::tie(hit, index) = radialHit(_midpoint, sweep);
    }

    // The whole fan is rebuilt every time: a midpoint change leaves every vertex stale.
    _vertexCount = index + 3;
    _vertices[0] = vertexAt(_midpoint);
    _vertices[1] = vertexAt(top);
    for (int i = 0; i < index; ++i) {
        _vertices[i + 2] = vertexAt(boundaryTexCoord(i));
    }
    _vertices[_vertexCount - 1] = vertexAt(hit);
    updateColor();
}

void ProgressTimer::updateBar() {
    if (!_sprite) {
        return;
    }
    const float alpha = _percentage / 100.0f;
    // For example, a change rate of (1, 0) at 50 % gives an offset of (0.25, 0.5). A midpoint of
    // (0, 0.5) then spans x from -0.25 to 0.25, which slides to 0 to 0.5, and y from 0 to 1. The
    // bar shows the left half at full height.
    const Vec2 offset((1.0f - _barChangeRate.x + alpha * _barChangeRate.x) / 2.0f,
                      (1.0f - _barChangeRate.y + alpha * _barChangeRate.y) / 2.0f);
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    slideInside(min.x, max.x);
    slideInside(min.y, max.y);

    // A triangle strip: top-left, bottom-left, top-right, bottom-right.
    _vertexCount = kBarVertices;
    _vertices[0] = vertexAt(Vec2(min.x, max.y));
    _vertices[1] = vertexAt(Vec2(min.x, min.y));
    _vertices[2] = vertexAt(Vec2(max.x, max.y));
    _vertices[3] = vertexAt(Vec2(max.x, min.y));
    updateColor();
}

ProgressTimer::Vertex ProgressTimer::vertexAt(const Vec2& alphaPoint) const {
    Vertex vertex;
    vertex.position = vertexFromAlphaPoint(alphaPoint);
    vertex.texCoords = textureCoordFromAlphaPoint(alphaPoint);
    return vertex;
}

// Interpolates between the texture coordinates of the quad's bottom-left and top-right corners, so
// texture-space points outside the rectangle are never reached for inputs in [0, 1].
Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alphaPoint) const {
    if (!_sprite) {
        return Tex2F();
    }
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Tex2F& min = quad.bl.texCoords;
    const Tex2F& max = quad.tr.texCoords;
    // A rotated rectangle runs the sprite's x along the texture's v.
    if (_sprite->isTextureRectRotated()) {
        // Only the texture lookup swaps the axes. Positions keep the sprite's x and y.
        std::swap(alphaPoint.x, alphaPoint.y);
    }
    return Tex2F{min.u * (1.0f - alphaPoint.x) + max.u * alphaPoint.x,
                 min.v * (1.0f - alphaPoint.y) + max.v * alphaPoint.y};
}

// The quad's corners already include the trim offset, so the unit square maps onto the drawn
// rectangle, not onto the whole content size.
Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alphaPoint) const {
    if (!_sprite) {
        return Vec2::ZERO;
    }
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Vec3& min = quad.bl.position;
    const Vec3& max = quad.tr.position;
    return Vec2(min.x * (1.0f - alphaPoint.x) + max.x * alphaPoint.x,
                min.y * (1.0f - alphaPoint.y) + max.y * alphaPoint.y);
}

void ProgressTimer::updateColor() {
    if (!_sprite) {
        return;
    }
    // Sprite::updateColor gives all four corners one colour, so one corner is enough.
    const Color4B color = _sprite->getQuad().tl.color;
    for (int i = 0; i < _vertexCount; ++i) {
        _vertices[i].color = color;
    }
}

// --- Drawing --------------------------------------------------------------------------------

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_vertexCount == 0 || !_sprite) {
        return;
    }
    // The global z order decides when the renderer runs the command relative to other nodes.
    _customCommand.init(_globalZOrder, transform, flags);
    _drawTransform = transform;
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform) {
    GLProgram* program = getGLProgram();
    if (!program) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    Texture2D* texture = _sprite->getTexture();
    // Without a texture, texture 0 is bound.
    GL::bindTexture2D(texture ? texture->getName() : 0);

    constexpr GLsizei stride = sizeof(Vertex);
    // With no array buffer bound, GLES reads the attribute pointers below as client addresses into
    // _vertices. A bound buffer would make them offsets into that buffer instead.
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                           &_vertices[0].position);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                           &_vertices[0].texCoords);
    gl.vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           &_vertices[0].color);
    // The fan radiates from the midpoint in vertex 0. The strip's corner order makes its two
    // triangles cover the rectangle.
    gl.drawArrays(_type == Type::RADIAL ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0, _vertexCount);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_vertexCount);
}

}  // namespace kite
