#include "kite/base/Console.h"

#include "kite/platform/FileUtils.h"

namespace kite {

Console::Console() : _writablePath(FileUtils::getInstance()->getWritablePath()) {}

Console::~Console() = default;

void Console::log(const char* text) {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    if (_sendDebugStrings) {
        _debugStrings.emplace_back(text);
    }
}

void Console::setForwardDebugMessages(bool forward) {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _sendDebugStrings = forward;
}

bool Console::isForwardingDebugMessages() const {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    return _sendDebugStrings;
}

std::vector<std::string> Console::getForwardedLines() const {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    return _debugStrings;
}

}  // namespace kite
