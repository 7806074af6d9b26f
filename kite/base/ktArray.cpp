/*
 * Keeps a malloc'ed array of Ref pointers with a count and a capacity. Appending retains and
 * expects room made beforehand by ktArrayEnsureExtraCapacity, which doubles through realloc;
 * removals shift later elements down with memmove and release unless told not to. Every removal
 * takes the element out and lowers the count before releasing it, so code run by a release sees
 * the array already updated.
 */
#include "kite/base/ktArray.h"

#include "kite/base/Assert.h"
#include "kite/base/Ref.h"

#include <cstdlib>
#include <cstring>

namespace kite {
namespace {

constexpr ssize_t kDefaultCapacity = 7;

// Asserts rather than returning, so callers never see a failed realloc.
void resize(_ktArray* array, ssize_t capacity) {
    auto* grown =
        static_cast<Ref**>(std::realloc(array->arr, static_cast<size_t>(capacity) * sizeof(Ref*)));
    KITE_ASSERT(grown != nullptr, "ktArray: out of memory");
    array->arr = grown;
    array->max = capacity;
}

}  // namespace

_ktArray* ktArrayNew(ssize_t capacity) {
    if (capacity == 0) {
        capacity = kDefaultCapacity;
    }
    auto* array = static_cast<_ktArray*>(std::malloc(sizeof(_ktArray)));
    // calloc zeroes the slots, so unused ones start null.
    auto* elements = static_cast<Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    KITE_ASSERT(array != nullptr && elements != nullptr, "ktArray: out of memory");
    array->num = 0;
    array->max = capacity;
    array->arr = elements;
    return array;
}

void ktArrayFree(_ktArray*& array) {
    if (array == nullptr) {
        return;
    }
    ktArrayRemoveAllObjects(array);
    std::free(array->arr);
    std::free(array);
    array = nullptr;
}

void ktArrayDoubleCapacity(_ktArray* array) {
    resize(array, array->max * 2);
}

void ktArrayEnsureExtraCapacity(_ktArray* array, ssize_t extra) {
    // Example: num 5, max 7 and extra 10 need 15 slots, so 7 becomes 14, then 28.
    while (array->max < array->num + extra) {
        ktArrayDoubleCapacity(array);
    }
}

ssize_t ktArrayGetIndexOfObject(_ktArray* array, Ref* object) {
    for (ssize_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == object) {
            return i;
        }
    }
    return -1;
}

bool ktArrayContainsObject(_ktArray* array, Ref* object) {
    return ktArrayGetIndexOfObject(array, object) != -1;
}

void ktArrayAppendObject(_ktArray* array, Ref* object) {
    // The object is retained before it is stored; nothing grows here.
    KITE_ASSERT(array->num < array->max, "ktArray: no room for another object");
    object->retain();
    array->arr[array->num] = object;
    ++array->num;
}

void ktArrayRemoveObjectAtIndex(_ktArray* array, ssize_t index, bool releaseObject) {
    // Out of the array before its release, so a destructor that comes back here finds it gone.
    Ref* object = array->arr[index];
    --array->num;
    // num is already one less, so num - index elements move. Example: num 5 and index 1 move the
    // three elements at 2 to 4 down by one.
    std::memmove(&array->arr[index], &array->arr[index + 1],
                 static_cast<size_t>(array->num - index) * sizeof(Ref*));
    if (releaseObject && object != nullptr) {
        object->release();
    }
}

void ktArrayRemoveAllObjects(_ktArray* array) {
    while (array->num > 0) {
        // num drops before each release, for the same reason as in single removal.
        Ref* object = array->arr[--array->num];
        if (object != nullptr) {
            object->release();
        }
    }
}

}  // namespace kite
