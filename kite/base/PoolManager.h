#pragma once

#include <vector>

namespace kite {

class AutoreleasePool;

// The stack of autorelease pools; the last one is current. The first `getInstance` also makes
// the first pool, "kite autorelease pool", so the stack is never empty while the manager lives.
class PoolManager {
public:
    static PoolManager* getInstance();
    // Destroys the pools from the top down (each gives its objects their releases), then the
    // manager. A later `getInstance` starts afresh.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _releasePoolStack.back(); }

private:
    // Only pools change the stack, from their constructor and destructor.
    friend class AutoreleasePool;

    PoolManager();
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    void push(AutoreleasePool* pool);
    void pop(AutoreleasePool* pool);

    static PoolManager* s_singleInstance;
    std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace kite
