#pragma once

#include <string>
#include <vector>

namespace kite {

class Ref;

// Objects waiting for a deferred release. The pool holds no reference of its own: each entry
// stands for one reference its object handed over through `autorelease`, and an object may
// stand in it more than once. A pool pushes itself onto the pool manager's stack when it is
// made and pops itself when it is destroyed, so pools die in the reverse order of their birth.
class AutoreleasePool {
public:
    explicit AutoreleasePool(const std::string& name);
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    // Releases everything still waiting, including objects autoreleased by those releases.
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases each waiting object once, oldest first. Objects autoreleased meanwhile wait for
    // the next clear.
    void clear();

    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjectArray;
    std::string _name;
};

}  // namespace kite
