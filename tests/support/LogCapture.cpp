#include "tests/support/LogCapture.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "host/LogSink.h"

namespace kite_test {
namespace {

std::mutex s_mutex;
// The texts of the captures alive, oldest first.
std::vector<std::string*> s_texts;
// The sink the first capture replaced.
host::LogSink s_previous = nullptr;

// Every capture alive keeps the line; the sink they replaced still writes it.
void keep(const char* line) {
    host::LogSink previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        for (std::string* text : s_texts) {
            *text += line;
        }
        previous = s_previous;
    }
    if (previous) {
        previous(line);
    }
}

}  // namespace

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_texts.empty()) {
        s_previous = host::setLogSink(&keep);
    }
    s_texts.push_back(&_text);
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_texts.erase(std::remove(s_texts.begin(), s_texts.end(), &_text), s_texts.end());
    if (s_texts.empty()) {
        host::setLogSink(s_previous);
        s_previous = nullptr;
    }
}

const std::string& LogCapture::text() const {
    return _text;
}

bool LogCapture::contains(const std::string& fragment) const {
    return _text.find(fragment) != std::string::npos;
}

int LogCapture::count(const std::string& fragment) const {
    int found = 0;
    for (size_t at = _text.find(fragment); at != std::string::npos;
         at = _text.find(fragment, at + fragment.size())) {
        ++found;
    }
    return found;
}

}  // namespace kite_test
