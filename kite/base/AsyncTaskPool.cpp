#include "kite/base/AsyncTaskPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kite {

// One worker thread taking tasks in order from its own queue.
class AsyncTaskPool::TaskQueue {
public:
    TaskQueue() : _worker([this] { run(); }) {}
    ~TaskQueue() { stop(); }

    void push(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping) {
                return;
            }
            _tasks.push_back(std::move(task));
        }
        _wake.notify_one();
    }

    // Drops the tasks not yet started, then waits for the worker to finish the running one.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
            _tasks.clear();
        }
        _wake.notify_all();
        if (_worker.joinable()) {
            _worker.join();
        }
    }

private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
                if (_stopping) {
                    return;
                }
                task = std::move(_tasks.front());
                _tasks.pop_front();
            }
            task();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    bool _stopping = false;
    // Last, so that the worker starts only after the members it reads exist.
    std::thread _worker;
};

namespace {

AsyncTaskPool* s_instance = nullptr;

}  // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!s_instance) {
        s_instance = new AsyncTaskPool();
    }
    return s_instance;
}

void AsyncTaskPool::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AsyncTaskPool::AsyncTaskPool() {
    for (auto& queue : _queues) {
        queue = std::make_unique<TaskQueue>();
    }
}

AsyncTaskPool::~AsyncTaskPool() {
    // One queue after the other, in the order of the task types.
    for (auto& queue : _queues) {
        queue->stop();
    }
}

void AsyncTaskPool::enqueue(TaskType type, std::function<void()> task) {
    _queues[static_cast<int>(type)]->push(std::move(task));
}

}  // namespace kite
