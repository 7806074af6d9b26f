#include "kite/base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kite {
namespace StringUtils {
namespace {

constexpr size_t kFormatBufferSize = 100 * 1024;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

std::string format(const char* format, ...) {
    // On the heap: the buffer is too large for the stacks of worker threads.
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::malloc(kFormatBufferSize)));
    if (!buffer) {
        return std::string();
    }
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer.get(), kFormatBufferSize, format, args);
    va_end(args);
    if (written < 0) {
        return std::string();
    }
    return std::string(buffer.get());
}

}  // namespace StringUtils
}  // namespace kite
