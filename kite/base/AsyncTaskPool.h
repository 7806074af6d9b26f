#pragma once

#include <functional>
#include <memory>

namespace kite {

// Runs tasks off the main thread, one worker thread for each kind of task.
class AsyncTaskPool {
public:
    enum class TaskType {
        IO,
        Network,
        Other,
    };

    // Creates the pool, and its worker threads, on first use.
    static AsyncTaskPool* getInstance();
    // Deletes the pool when one exists; queued tasks that have not started are dropped and
    // the call waits for running ones to finish.
    static void destroyInstance();

    // Queues a task to run on the worker thread of its kind, after those queued before it.
    void enqueue(TaskType type, std::function<void()> task);

    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

private:
    class TaskQueue;

    AsyncTaskPool();
    ~AsyncTaskPool();

    static constexpr int kTaskTypes = 3;
    std::unique_ptr<TaskQueue> _queues[kTaskTypes];
};

}  // namespace kite
