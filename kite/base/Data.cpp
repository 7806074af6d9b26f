/*
 * Keeps one malloc'ed block per object. Copies duplicate the source's bytes into a fresh block,
 * and moves hand the pointer over and leave the source empty. Every replacement ends in fastSet,
 * which frees the old block only when the new pointer differs from it.
 */
#include "kite/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace kite {

const Data Data::Null;

Data::Data() : _bytes(nullptr), _size(0) {}

Data::Data(const Data& other) : Data() {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    other._bytes = nullptr;
    other._size = 0;
}

Data& Data::operator=(const Data& other) {
    if (this != &other) {
        copy(other._bytes, other._size);
    }
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        fastSet(other._bytes, other._size);
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

Data::~Data() {
    freeBytes();
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    unsigned char* fresh = nullptr;
    if (bytes != nullptr && size >= 1) {
        // Copied before the old bytes go: the source may lie inside them.
        fresh = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (fresh != nullptr) {
            std::memcpy(fresh, bytes, static_cast<size_t>(size));
        }
    }
    // A failed allocation stores the null pointer with size 0, so isNull holds and the old bytes
    // are still freed.
    fastSet(fresh, fresh != nullptr ? size : 0);
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    // The same pointer set again must not be freed, or _bytes would point at released memory.
    if (bytes != _bytes) {
        freeBytes();
    }
    _bytes = bytes;
    _size = size;
}

void Data::freeBytes() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace kite
