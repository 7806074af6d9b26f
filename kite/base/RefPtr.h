#pragma once

#include <utility>

namespace kite {

// Holds one reference to a reference-counted object (a Ref): retains what it is given, and
// releases it on reset and on destruction. It never touches the autorelease pool. For the
// members that keep an object alive; it reads as the plain pointer it holds.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) { reset(object); }
    RefPtr(const RefPtr& other) { reset(other._object); }
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(_object, std::exchange(other._object, nullptr));
            if (old) {
                old->release();
            }
        }
        return *this;
    }

    // Retains the new object before it releases the old one, so that holding the same object
    // again, or one the old one alone keeps alive, is safe. The old one is released last,
    // after the holder already shows the new one.
    void reset(T* object = nullptr) {
        if (object) {
            object->retain();
        }
        T* old = std::exchange(_object, object);
        if (old) {
            old->release();
        }
    }

    // Takes over the one reference a new object starts with: holds it without retaining.
    static RefPtr adopt(T* object) {
        RefPtr held;
        held._object = object;
        return held;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    operator T*() const { return _object; }

private:
    T* _object = nullptr;
};

}  // namespace kite
