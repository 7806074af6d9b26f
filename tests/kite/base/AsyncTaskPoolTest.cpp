#include "kite/base/AsyncTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kite::AsyncTaskPool;

TEST(AsyncTaskPoolTest, DestroyWithoutAPoolDoesNothing) {
    AsyncTaskPool::destroyInstance();
    AsyncTaskPool::destroyInstance();
}

// A gate the test opens to let a blocked task finish.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _open = true;
        }
        _cv.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        _cv.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _open = false;
};

TEST(AsyncTaskPoolTest, RunsTasksInOrderOffTheCallingThread) {
    std::mutex mutex;
    std::vector<int> order;
    std::thread::id worker;
    Gate done;
    for (int i = 0; i < 5; ++i) {
        AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::IO, [&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            worker = std::this_thread::get_id();
        });
    }
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::IO, [&] { done.open(); });
    done.wait();
    AsyncTaskPool::destroyInstance();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(AsyncTaskPoolTest, TeardownDropsQueuedTasksAndWaitsForTheRunningOne) {
    Gate started, release;
    std::atomic<bool> finished{false};
    std::atomic<int> ran{0};
    auto* pool = AsyncTaskPool::getInstance();
    pool->enqueue(AsyncTaskPool::TaskType::Network, [&] {
        started.open();
        release.wait();
        finished = true;
    });
    // The queued tasks share a token: once it has no owner left, the queue was emptied.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    for (int i = 0; i < 3; ++i) {
        pool->enqueue(AsyncTaskPool::TaskType::Network, [&ran, token] { ++ran; });
    }
    token.reset();
    started.wait();

    // Lets the running task finish only after the teardown dropped the queued ones (or after
    // a long wait, so that a fault fails the test instead of hanging it).
    std::thread opener([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!watch.expired() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        release.open();
    });
    AsyncTaskPool::destroyInstance();
    opener.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(ran, 0);
}

}  // namespace
