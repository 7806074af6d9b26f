#pragma once

#include "kite/2d/TransitionScene.h"
#include "kite/math/Color.h"

namespace kite {

// Fades the picture to a colour over the first half of the duration, then from that colour to
// the incoming scene over the second half.
class TransitionFade : public TransitionScene {
public:
    // Null, with a log line, when the transition refuses the scene.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    // To black and back.
    static TransitionFade* create(float duration, Scene* scene);

    // Covers both scenes with a layer of the colour, transparent at first, and starts the fade.
    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

private:
    // The alpha is always 0: the fade drives the layer's opacity.
    Color4B _color;
};

}  // namespace kite
