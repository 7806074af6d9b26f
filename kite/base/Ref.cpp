#include "kite/base/Ref.h"

#include "kite/base/AutoreleasePool.h"
#include "kite/base/PoolManager.h"

#include <atomic>
#include <cassert>
#include <thread>

namespace kite {
namespace {

#ifndef NDEBUG
// Static initialisation runs on the thread that enters main.
const std::thread::id kMainThread = std::this_thread::get_id();
#endif

}  // namespace

Ref::Ref() : _referenceCount(1) {
    // The texture loader thread constructs objects too.
    static std::atomic<std::uint32_t> uObjectCount{0};
    _objectId = ++uObjectCount;
}

Ref::~Ref() = default;

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "reference count should be greater than 0");
    --_referenceCount;
    if (_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    assert(std::this_thread::get_id() == kMainThread && "autorelease off the main thread");
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace kite
