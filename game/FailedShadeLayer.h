#pragma once

#include "kite/2d/Layer.h"

// The failure overlay: restart the lost level (free at a save point, else for a save-point
// prop, which makes the level one) or go back to the level selection.
class FailedShadeLayer : public kite::Layer {
public:
    // One reference, neither initialised nor autoreleased: the creator calls init and adds it.
    static FailedShadeLayer* create();
    ~FailedShadeLayer() override;
    bool init() override;

    // Resumes the director and posts "failedUI"; without a prop to pay with, pauses it again
    // and shows the reminder over this overlay instead.
    void menuRestartCallback(kite::Ref* sender);
    // Resumes the director, makes the level last entered a save point and posts
    // "backSelectLevel".
    void menuSelectLevelCallback(kite::Ref* sender);

private:
    FailedShadeLayer() = default;

    void showReminder();

    kite::Size _visibleSize;
    bool _isFile = false;
    int _level = 0;
};
