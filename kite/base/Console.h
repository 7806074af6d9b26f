#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kite/base/Ref.h"

namespace kite {

// The engine's debug console. The director makes one in its init and keeps it for its life;
// every log line reaches `log`. It never listens for connections, so what it holds is the
// writable path it was made with and, while forwarding is on, a copy of each log line for a
// client to read.
class Console : public Ref {
public:
    Console();
    ~Console() override;

    // Keeps a copy of the line when forwarding is on; nothing otherwise. Safe from any thread.
    void log(const char* text);

    // Off from construction on.
    void setForwardDebugMessages(bool forward);
    bool isForwardingDebugMessages() const;
    // A copy of the lines kept so far.
    std::vector<std::string> getForwardedLines() const;

    const std::string& getWritablePath() const { return _writablePath; }

private:
    std::string _writablePath;
    bool _sendDebugStrings = false;
    mutable std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
};

}  // namespace kite
