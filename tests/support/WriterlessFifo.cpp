/*
 * Makes the FIFO, then in readReturns runs the read on its own thread and waits up to kPatience
 * before opening and closing write ends until the read finishes and the thread can be joined.
 */
#include "tests/support/WriterlessFifo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <utility>

namespace kite_test {

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

}  // namespace

WriterlessFifo::WriterlessFifo(std::string path) : _path(std::move(path)) {
    EXPECT_EQ(::mkfifo(_path.c_str(), 0600), 0) << _path << ": " << std::strerror(errno);
}

bool WriterlessFifo::readReturns(const std::function<void()>& read) const {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        read();
        done.set_value();
    });
    const bool returned = finished.wait_for(kPatience) == std::future_status::ready;
    // A non-blocking write open fails while no reader has the FIFO open, so it is retried every 10
    // ms.
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // A writer that opens and closes gives the blocked reader its end of file.
        const int fd = ::open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    reader.join();
    return returned;
}

}  // namespace kite_test
