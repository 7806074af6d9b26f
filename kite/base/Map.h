#pragma once

#include "kite/base/Ref.h"

#include <sys/types.h>
#include <type_traits>
#include <unordered_map>

namespace kite {

// A hash map from keys to reference-counted objects (V is a pointer to a Ref subclass), with
// unique keys. Storing a value retains it and removing it releases it; lookup and iteration
// leave the counts alone. Iteration follows the hash table.
template <typename K, typename V>
class Map {
public:
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map() { clear(); }

    // Replaces what the key held. The new value is retained first, so storing the object the key
    // already holds keeps it alive.
    void insert(const K& key, V object) {
        static_assert(std::is_convertible_v<V, Ref*>, "Map holds pointers to Ref objects");
        object->retain();
        auto found = _data.find(key);
        if (found == _data.end()) {
            _data.emplace(key, object);
            return;
        }
        V previous = found->second;
        found->second = object;
        previous->release();
    }

    // Answers 1 when the key was present, else 0.
    size_t erase(const K& key) {
        auto found = _data.find(key);
        if (found == _data.end()) {
            return 0;
        }
        V object = found->second;
        _data.erase(found);
        object->release();
        return 1;
    }

    // Releases every value in hash order, after the map is already empty.
    void clear() {
        std::unordered_map<K, V> taken;
        taken.swap(_data);
        for (auto& entry : taken) {
            entry.second->release();
        }
    }

    // The value under the key, or null.
    V at(const K& key) const {
        auto found = _data.find(key);
        return found == _data.end() ? nullptr : found->second;
    }

    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    std::unordered_map<K, V> _data;
};

}  // namespace kite
