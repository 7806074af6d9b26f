/*
 * reset keeps one owning identity level; multiply stores its product through load, so the top
 * stops referring.
 */
#include "kite/math/MatrixStack.h"

namespace kite {

void MatrixStack::reset() {
    _references.assign(1, nullptr);
    _values.assign(1, Mat4::IDENTITY);
    _depth = 0;
}

void MatrixStack::multiply(const Mat4& matrix) {
    Mat4 product;
    Mat4::multiply(top(), matrix, &product);
    load(product);
}

}  // namespace kite
