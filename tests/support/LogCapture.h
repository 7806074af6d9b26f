#pragma once

#include <string>

namespace kite_test {

// While it lives, every line the engine logs is also kept here. One capture at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line logged since construction, each ending in a newline.
    const std::string& text() const;
    bool contains(const std::string& fragment) const;
};

}  // namespace kite_test
