/*
 * Keeps a pool's waiting objects in a vector reserved for 150 entries and ties the pool's life to
 * the pool manager: construction pushes the pool, and destruction drains it fully and only then
 * pops it.
 */
#include "kite/base/AutoreleasePool.h"

#include "kite/base/PoolManager.h"
#include "kite/base/Ref.h"

namespace kite {
namespace {

constexpr size_t kInitialCapacity = 150;

}  // namespace

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjectArray.reserve(kInitialCapacity);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    // A single clear would leave behind what the releases themselves autoreleased.
    while (!_managedObjectArray.empty()) {
        clear();
    }
    PoolManager::getInstance()->pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
    _managedObjectArray.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    // Swapping first means any addObject made while the objects are being released goes into the
    // emptied member array, not into the array being walked.
    releasing.swap(_managedObjectArray);
    for (Ref* object : releasing) {
        object->release();
    }
}

}  // namespace kite
