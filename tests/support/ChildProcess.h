#pragma once

#include <sys/mman.h>

#include <functional>
#include <new>
#include <string>

namespace kite_test {

// Runs a body in a child process made by fork: a launch of the process-wide application
// object, or a game that ends the process itself. The child ends with status 1 when a test
// assertion failed in it and 0 otherwise, unless the body ends it first.
class ChildProcess {
public:
    // The child's wait status, or -1 when there is no child.
    static int run(const std::function<void()>& body);
    // How the child ended, for a failure message: "exit status N" or "signal N".
    static std::string describe(int status);
    static bool exitedWith(int status, int code);
};

// A value that a child and its parent share: put it up before the fork.
template <class T>
class SharedValue {
public:
    SharedValue() {
        void* block =
            mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        _value = block == MAP_FAILED ? nullptr : new (block) T();
    }
    ~SharedValue() {
        if (_value) {
            _value->~T();
            munmap(_value, sizeof(T));
        }
    }
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    explicit operator bool() const { return _value != nullptr; }
    T& operator*() const { return *_value; }
    T* operator->() const { return _value; }

private:
    T* _value = nullptr;
};

}  // namespace kite_test
