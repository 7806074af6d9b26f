/*
 * Counts calls through the engine's GL function table. It swaps each non-null entry for a counting
 * function made for its slot, which bumps a shared counter and then forwards to the entry saved at
 * construction. The slot enum and the name table are both generated from the same two function
 * lists in the same order, so slot i and kNames[i] always name one function. The saved table, the
 * counts and the active flag are file-level statics, which is why only one counter may live at a
 * time.
 */
#include "tests/support/GLCallCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "kite/renderer/GLFunctions.h"

namespace kite_test {
namespace {

using kite::GLFunctions;

// Each member of the core list, then of the extension list, gets one enumerator, so slotCount
// equals the number of entries in both lists together.
enum Slot : std::size_t {
#define KITE_SLOT(member, ...) slot_##member,
    KITE_GL_CORE_FUNCTIONS(KITE_SLOT) KITE_GL_EXTENSION_FUNCTIONS(KITE_SLOT)
#undef KITE_SLOT
        slotCount
};

const char* const kNames[slotCount] = {
#define KITE_NAME(member, name) #name,
#define KITE_EXTENSION_NAME(member, name, type) #name,
    KITE_GL_CORE_FUNCTIONS(KITE_NAME) KITE_GL_EXTENSION_FUNCTIONS(KITE_EXTENSION_NAME)
#undef KITE_EXTENSION_NAME
#undef KITE_NAME
};

GLFunctions s_original;
int s_counts[slotCount] = {};
bool s_active = false;

template <std::size_t Index, typename F, F GLFunctions::*Member>
struct Counting;

// The specialization takes the return and argument types from the member's function-pointer type,
// so call has the exact signature of the entry it replaces. It looks up s_original at call time,
// so it always forwards to the function saved by the constructor.
template <std::size_t Index, typename R, typename... Args, R (*GLFunctions::*Member)(Args...)>
struct Counting<Index, R (*)(Args...), Member> {
    static R call(Args... args) {
        ++s_counts[Index];
        return (s_original.*Member)(args...);
    }
};

}  // namespace

GLCallCounter::GLCallCounter() {
    EXPECT_FALSE(s_active) << "one GLCallCounter at a time";
    s_active = true;
    s_original = kite::gl;
    reset();
// Null entries, such as extensions that were never loaded, stay null, so code that checks whether
// a function is present still sees it as absent.
#define KITE_WRAP(member, ...)                                                                   \
    if (kite::gl.member) {                                                                       \
        kite::gl.member =                                                                        \
            &Counting<slot_##member, decltype(GLFunctions::member), &GLFunctions::member>::call; \
    }
    KITE_GL_CORE_FUNCTIONS(KITE_WRAP)
    KITE_GL_EXTENSION_FUNCTIONS(KITE_WRAP)
#undef KITE_WRAP
}

GLCallCounter::~GLCallCounter() {
    kite::gl = s_original;
    s_active = false;
}

// A linear search by GL name over the generated table; an unknown name records a test failure and
// answers 0.
int GLCallCounter::count(const std::string& glName) const {
    for (std::size_t i = 0; i < slotCount; ++i) {
        if (glName == kNames[i]) {
            return s_counts[i];
        }
    }
    ADD_FAILURE() << "no GL function " << glName << " in the engine's table";
    return 0;
}

int GLCallCounter::total() const {
    int sum = 0;
    for (int n : s_counts) {
        sum += n;
    }
    return sum;
}

void GLCallCounter::reset() {
    std::memset(s_counts, 0, sizeof s_counts);
}

}  // namespace kite_test
