#pragma once

#include <functional>
#include <utility>

namespace kite {

// The rest of a create function after its `new`: the object is initialised by `init`, either a
// member function called on it with the arguments or a callable given the object, then
// autoreleased when init accepts it and deleted when init refuses it. Null then, and when the
// allocation gave none. The `new` stays with the caller, which may reach a protected
// constructor.
template <typename T, typename Init, typename... Args>
T* createWith(T* object, Init&& init, Args&&... args) {
    if (object && std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace kite
