/*
 * Remembers a variable's earlier value in the constructor and puts it back, or unsets the
 * variable, in the destructor; copying is deleted so that only one object restores it.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kite_test {

// Sets (or, with nullptr, unsets) an environment variable for the object's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // A variable that was unset leaves _old empty, so the destructor unsets it again.
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            ::setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            ::unsetenv(_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

}  // namespace kite_test
