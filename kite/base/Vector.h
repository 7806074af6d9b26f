#pragma once

#include "kite/base/Assert.h"
#include "kite/base/Ref.h"

#include <sys/types.h>
#include <algorithm>
#include <type_traits>
#include <vector>

namespace kite {

// An ordered sequence of reference-counted objects (T is a pointer to a Ref subclass). Putting an
// object in retains it and taking it out releases it, once per occurrence; reading (size, at,
// lookup, iteration) leaves the counts alone. Null objects and indices out of range stop the
// process.
template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    explicit Vector(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;
    ~Vector() { clear(); }

    void pushBack(T object) {
        static_assert(std::is_convertible_v<T, Ref*>, "Vector holds pointers to Ref objects");
        KITE_ASSERT(object != nullptr, "The object should not be nullptr");
        _data.push_back(object);
        object->retain();
    }

    T at(ssize_t index) const {
        KITE_ASSERT(index >= 0 && index < size(), "index out of range in getObjectAtIndex()");
        return _data[static_cast<size_t>(index)];
    }

    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    void reserve(ssize_t capacity) { _data.reserve(static_cast<size_t>(capacity)); }

    // Index of the first occurrence, or -1.
    ssize_t getIndex(T object) const {
        auto found = std::find(_data.begin(), _data.end(), object);
        return found == _data.end() ? -1 : found - _data.begin();
    }
    bool contains(T object) const { return getIndex(object) != -1; }

    // Releases the objects first to last; the capacity is kept. Each object is out of the
    // sequence before its release, so a destructor that comes back here finds it gone.
    void clear() {
        std::vector<T> taken;
        taken.swap(_data);
        for (T object : taken) {
            object->release();
        }
        // The storage comes back, unless a release has filled the sequence again.
        if (_data.empty()) {
            taken.clear();
            _data.swap(taken);
        }
    }

    // Answers the position of the element that followed the erased one.
    iterator erase(ssize_t index) {
        T object = _data[static_cast<size_t>(index)];
        _data.erase(_data.begin() + index);
        object->release();
        return _data.begin() + index;
    }

    // Removes the first occurrence, or with removeAll every one; an object not held changes
    // nothing.
    void eraseObject(T object, bool removeAll = false) {
        KITE_ASSERT(object != nullptr, "The object should not be nullptr");
        if (!removeAll) {
            ssize_t index = getIndex(object);
            if (index != -1) {
                erase(index);
            }
            return;
        }
        auto kept = std::remove(_data.begin(), _data.end(), object);
        ssize_t removed = _data.end() - kept;
        _data.erase(kept, _data.end());
        for (ssize_t i = 0; i < removed; ++i) {
            object->release();
        }
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    std::vector<T> _data;
};

}  // namespace kite
