#include "kite/base/PoolManager.h"

#include "kite/base/AutoreleasePool.h"

#include <cassert>

namespace kite {
namespace {

constexpr size_t kInitialStackCapacity = 10;

}  // namespace

PoolManager* PoolManager::s_singleInstance = nullptr;

PoolManager* PoolManager::getInstance() {
    if (s_singleInstance == nullptr) {
        s_singleInstance = new PoolManager();
        // Stored first: the pool's constructor comes back here to push itself.
        new AutoreleasePool("kite autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance() {
    // The pools' last releases may still autorelease, so the pointer stays valid until then.
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager() {
    _releasePoolStack.reserve(kInitialStackCapacity);
}

PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) {
        delete _releasePoolStack.back();
    }
}

void PoolManager::push(AutoreleasePool* pool) {
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop([[maybe_unused]] AutoreleasePool* pool) {
    assert(!_releasePoolStack.empty() && _releasePoolStack.back() == pool &&
           "pools must be destroyed in the reverse order of their construction");
    _releasePoolStack.pop_back();
}

}  // namespace kite
