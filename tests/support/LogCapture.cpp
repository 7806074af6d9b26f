#include "tests/support/LogCapture.h"

#include <mutex>

#include "kite/base/Log.h"

namespace kite_test {
namespace {

std::mutex s_mutex;
std::string s_text;

void keep(const char* line) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_text += line;
}

}  // namespace

LogCapture::LogCapture() {
    s_text.clear();
    kite::detail::setLogForwarder(&keep);
}

LogCapture::~LogCapture() {
    kite::detail::setLogForwarder(nullptr);
}

const std::string& LogCapture::text() const {
    return s_text;
}

bool LogCapture::contains(const std::string& fragment) const {
    return s_text.find(fragment) != std::string::npos;
}

}  // namespace kite_test
