#pragma once

#include <functional>
#include <string>

namespace kite_test {

// A FIFO that no process writes to, in place of a file: opening it for reading, or reading
// it, blocks until a writer comes.
class WriterlessFifo {
public:
    explicit WriterlessFifo(std::string path);
    WriterlessFifo(const WriterlessFifo&) = delete;
    WriterlessFifo& operator=(const WriterlessFifo&) = delete;

    const std::string& path() const { return _path; }

    // Runs the read on a thread of its own and answers whether it came back by itself. One
    // that blocks is then set free by writers that come and go, so that the test fails
    // instead of hanging.
    bool readReturns(const std::function<void()>& read) const;

private:
    std::string _path;
};

}  // namespace kite_test
