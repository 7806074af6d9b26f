#pragma once

#include <string>

namespace kite_test {

// While it lives, every entry of the engine's GL table counts its calls before passing them
// on to the function it replaced; the destructor puts the table back as it found it. Entries
// a test replaces while the counter lives are restored too. One counter at a time.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Calls of the GL function of that name ("glBindTexture") since construction or reset.
    int count(const std::string& glName) const;
    // Calls of every GL function together.
    int total() const;
    void reset();
};

}  // namespace kite_test
