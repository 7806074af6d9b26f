#pragma once

#include "kite/base/Data.h"

#include <string>

namespace kite_test {

// A buffer holding a copy of the text's bytes.
inline kite::Data dataFrom(const std::string& text) {
    kite::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()),
              static_cast<ssize_t>(text.size()));
    return data;
}

// The buffer's bytes as a string, zero bytes included.
inline std::string textOf(const kite::Data& data) {
    return std::string(reinterpret_cast<const char*>(data.getBytes()),
                       static_cast<size_t>(data.getSize()));
}

}  // namespace kite_test
