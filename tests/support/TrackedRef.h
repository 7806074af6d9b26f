#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kite/base/Ref.h"

namespace kite_test {

// Names itself in a shared log when destroyed, and can run a callback from its destructor.
class TrackedRef : public kite::Ref {
public:
    explicit TrackedRef(std::vector<std::string>* log, std::string name = "")
        : _log(log), _name(std::move(name)) {}
    ~TrackedRef() override {
        _log->push_back(_name);
        if (onDestroy) {
            onDestroy();
        }
    }
    std::function<void()> onDestroy;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

}  // namespace kite_test
