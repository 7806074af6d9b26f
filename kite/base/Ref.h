#pragma once

#include <cstdint>

namespace kite {

// Base of every engine object: a reference count that starts at 1 and frees the object when it
// falls to 0. Objects handed out by a static `create` are autoreleased: the current autorelease
// pool gives up that first reference at its next clear.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object at once when the count reaches 0.
    void release();
    // Hands the caller's reference to the current pool; the count is unchanged. Main thread only.
    Ref* autorelease();

    std::uint32_t getReferenceCount() const { return _referenceCount; }
    // Unique per object, counting from 1 in the order of construction on every thread.
    std::uint32_t getObjectId() const { return _objectId; }

protected:
    Ref();

    // Only a script binding would set these; none exists, so they stay 0 and null.
    // In this order the four fields leave no hole and a derived class's first small fields
    // follow at byte 28, in what would be padding.
    void* _scriptObject = nullptr;
    std::int32_t _scriptId = 0;

private:
    std::uint32_t _referenceCount;
    std::uint32_t _objectId;
};

}  // namespace kite
