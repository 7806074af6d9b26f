#pragma once

namespace kite {

// An object that can copy itself through a base pointer.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

}  // namespace kite
