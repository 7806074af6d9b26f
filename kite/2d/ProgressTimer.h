#pragma once

#include <array>

#include "kite/2d/Node.h"
#include "kite/math/Color.h"
#include "kite/math/Vec2.h"
#include "kite/math/Vertex.h"
#include "kite/renderer/CustomCommand.h"

namespace kite {

class Sprite;

// Shows part of a sprite by a percentage from 0 to 100: a radial sweep about the midpoint that
// starts at twelve o'clock and grows clockwise, or a bar that grows out of the midpoint along
// the axes its change rate selects. The sprite is drawn through, never added as a child. The
// vertices are in the sprite's own space and the program applies the whole model-view matrix.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL = 0, BAR = 1 };

    // One vertex as it is drawn: 20 bytes, position at byte 0, colour at 8, texture at 12.
    struct Vertex {
        Vec2 position;
        Color4B color;
        Tex2F texCoords;
    };
    // A full radial sweep: midpoint, top, four corners, top again.
    static constexpr int MAX_VERTICES = 7;

    // Null when the allocation fails.
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    // Radial, at 0 %, midpoint (0.5, 0.5), bar change rate (1, 1); no vertices until the
    // percentage first changes.
    bool initWithSprite(Sprite* sprite);

    // Clamped to [0, 100]; setting the current value again does nothing.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // The type and sprite setters drop the vertices; the next percentage change rebuilds them.
    void setType(Type type);
    Type getType() const { return _type; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    // In the sprite's unit square, each coordinate clamped to [0, 1]. Takes effect at the next
    // percentage change.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Per axis, 1 grows with the percentage and 0 shows the whole axis at once. Takes effect at
    // the next percentage change.
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // The fan (radial) or strip (bar) drawn; none while the count is 0.
    int getVertexCount() const { return _vertexCount; }
    const Vertex* getVertices() const { return _vertices.data(); }

    // Colour and opacity are the sprite's.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ProgressTimer();

    // Every vertex takes the colour of the sprite's quad.
    void updateColor() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    // Both the texture coordinate and the position of a point of the sprite's unit square.
    Vertex vertexAt(const Vec2& alphaPoint) const;
    Tex2F textureCoordFromAlphaPoint(Vec2 alphaPoint) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alphaPoint) const;
    void onDraw(const Mat4& transform);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    RefPtr<Sprite> _sprite;
    int _vertexCount = 0;
    std::array<Vertex, MAX_VERTICES> _vertices{};
    CustomCommand _customCommand;
    Mat4 _drawTransform;
};

}  // namespace kite
