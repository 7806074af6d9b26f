#pragma once

#include <string>

namespace kite_test {

// While it lives, every line the engine and the host layer write is kept here, and still
// reaches the sink that was there before; the last capture to go puts that sink back.
// Captures may overlap: each keeps the lines written since its own construction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line logged since construction, each ending in a newline.
    const std::string& text() const;
    bool contains(const std::string& fragment) const;
    // How many times the fragment stands in the text.
    int count(const std::string& fragment) const;

private:
    std::string _text;
};

}  // namespace kite_test
