#pragma once

#include "kite/2d/Layer.h"

// The pause overlay: resume play or go back to the level selection.
class PauseLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static PauseLayer* create();
    ~PauseLayer() override;
    bool init() override;

    // Resumes the director and removes the overlay.
    void menuResumeCallback(kite::Ref* sender);
    // Removes the overlay, resumes the director and posts "backSelectLevel".
    void menuSelectLevelCallback(kite::Ref* sender);

private:
    PauseLayer() = default;
};
