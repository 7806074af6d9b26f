#pragma once

#include <sys/types.h>

namespace kite {

class Ref;

// A plain growable array of Ref pointers for the per-target lists of the scheduler and the action
// manager. Appending retains; removing releases unless asked not to. It grows only by doubling.
struct _ktArray {
    ssize_t num;
    ssize_t max;
    Ref** arr;
};

// A capacity of 0 becomes 7.
_ktArray* ktArrayNew(ssize_t capacity);
// Releases every element, frees the array and nulls the caller's pointer; null is left alone.
void ktArrayFree(_ktArray*& array);
void ktArrayDoubleCapacity(_ktArray* array);
// Doubles the capacity until `extra` more elements fit.
void ktArrayEnsureExtraCapacity(_ktArray* array, ssize_t extra);
// Index of the first occurrence, or -1.
ssize_t ktArrayGetIndexOfObject(_ktArray* array, Ref* object);
bool ktArrayContainsObject(_ktArray* array, Ref* object);
// Needs room for one more element (see ktArrayEnsureExtraCapacity).
void ktArrayAppendObject(_ktArray* array, Ref* object);
// Moves the later elements down by one; a null element is never released.
void ktArrayRemoveObjectAtIndex(_ktArray* array, ssize_t index, bool releaseObject = true);
// Releases the elements from the last to the first.
void ktArrayRemoveAllObjects(_ktArray* array);

}  // namespace kite
