#pragma once

#include <cstddef>
#include <vector>

#include "kite/math/Mat4.h"

namespace kite {

// A stack of matrices whose levels either hold a matrix or refer to one kept elsewhere.
// A node visit pushes its own model-view by reference: a pointer for every node of every
// frame instead of two 64-byte copies. A level that is loaded or multiplied holds its own
// matrix from then on, so callers see the usual value semantics.
class MatrixStack {
public:
    MatrixStack() { reset(); }

    // One level, the identity.
    void reset();
    size_t size() const { return _depth + 1; }
    const Mat4& top() const;

    // The new top is a copy of the one below.
    void push();
    // The new top is matrix itself, which must stay in place until this level is popped;
    // it may not be a matrix of this stack.
    void pushReference(const Mat4& matrix);
    // False, and nothing popped, at the last level.
    bool pop();
    void load(const Mat4& matrix);
    // top = top * matrix.
    void multiply(const Mat4& matrix);

private:
    void grow();

    // Per level: the matrix referred to, or null when the level holds its own in _values.
    // Levels above the top stay allocated, so that a frame's pushes allocate nothing.
    std::vector<const Mat4*> _references;
    std::vector<Mat4> _values;
    size_t _depth = 0;
};

inline const Mat4& MatrixStack::top() const {
    const Mat4* reference = _references[_depth];
    return reference ? *reference : _values[_depth];
}

inline void MatrixStack::grow() {
    if (++_depth == _references.size()) {
        _references.push_back(nullptr);
        _values.emplace_back();
    }
}

inline void MatrixStack::push() {
    grow();
    const Mat4* below = _references[_depth - 1];
    _references[_depth] = below;
    if (!below) {
        _values[_depth] = _values[_depth - 1];
    }
}

inline void MatrixStack::pushReference(const Mat4& matrix) {
    grow();
    _references[_depth] = &matrix;
}

inline bool MatrixStack::pop() {
    if (_depth == 0) {
        return false;
    }
    --_depth;
    return true;
}

inline void MatrixStack::load(const Mat4& matrix) {
    _values[_depth] = matrix;
    _references[_depth] = nullptr;
}

}  // namespace kite
