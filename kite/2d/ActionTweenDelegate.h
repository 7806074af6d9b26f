#pragma once

#include <string>

namespace kite {

// Receives a tweened value, named by its key, at each step of a tween.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

}  // namespace kite
