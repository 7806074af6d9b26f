#include "kite/2d/TransitionFade.h"

#include <new>

#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/LayerColor.h"
#include "kite/base/Create.h"
#include "kite/base/Log.h"

namespace kite {
namespace {

constexpr int kFadeLayerTag = static_cast<int>(0xFADEFADE);
// Over both scenes.
constexpr int kFadeLayerZOrder = 2;

}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWith(new (std::nothrow) TransitionFade(), [&](TransitionFade* transition) {
        if (!transition->initWithDuration(duration, scene)) {
            return false;
        }
        transition->_color = Color4B(color.r, color.g, color.b, 0);
        return true;
    });
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(_color);
    if (!layer) {
        log("TransitionFade: no fade layer; handing over at once");
        finish();
        return;
    }
    _inScene->setVisible(false);
    addChild(layer, kFadeLayerZOrder, kFadeLayerTag);
    // The layer is the transition's child and its actions go with it, so the callbacks never
    // outlive the transition.
    layer->runAction(Sequence::create(
        FadeIn::create(_duration / 2), CallFunc::create([this] { hideOutShowIn(); }),
        FadeOut::create(_duration / 2), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // With cleanup: a fade cut short by a push or a replace would otherwise stay in the action
    // manager, which holds the layer for as long as it has actions.
    removeChildByTag(kFadeLayerTag, true);
}

}  // namespace kite
