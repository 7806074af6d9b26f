#pragma once

#include <sys/types.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kite/base/Ref.h"

namespace kite {

class Node;

// The engine's debug console: a table of named text commands, each answering on a socket
// descriptor, for inspecting and steering a running game. The director makes one in its init
// and keeps it for its life; every log line reaches `log`. It never listens for connections:
// the table is reached through `getCommands` with a descriptor of the caller's (a socket
// pair in tests). Work that touches the scene graph, the animation or the GL view is queued
// to the main thread through the director's scheduler.
class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    Console();
    ~Console() override;

    // Nothing sends the kept lines in this build, so a game left forwarding must not grow them
    // without end: the newest lines win. A client scrolls back no further than this.
    static constexpr size_t MAX_FORWARDED_LINES = 1000;

    // Keeps a copy of the line when forwarding is on; nothing otherwise. Safe from any thread.
    void log(const char* text);

    // Off from construction on; the "debugmsg" command switches it.
    void setForwardDebugMessages(bool forward);
    bool isForwardingDebugMessages() const;
    // A copy of the lines kept so far, oldest first.
    std::vector<std::string> getForwardedLines() const;

    // By name, in byte order.
    const std::map<std::string, Command>& getCommands() const { return _commands; }
    const std::string& getWritablePath() const { return _writablePath; }
    // A client descriptor the "exit" command closes and forgets.
    void addClient(int fd);
    const std::vector<int>& getClients() const { return _fds; }

    // Reads up to maxLength bytes, one at a time, until a newline (kept in the buffer, not
    // counted). Answers the count before the newline with *more false; maxLength with *more
    // true when no newline came; 0 when the peer closed; -1 on an error (both *more false).
    // An interrupted read is retried.
    static ssize_t readBytes(int fd, char* buffer, size_t maxLength, bool* more);

private:
    void addCommand(const std::string& name, const std::string& help,
                    const std::function<void(int, const std::string&)>& callback);

    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTexture(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    void commandUpload(int fd);
    void commandVersion(int fd, const std::string& args);

    // One touch call of the GL view, if there is one, with the current touch identifier.
    void touchView(int phase, float x, float y);
    // A new identifier for the touches of one tap or swipe, from the engine's random numbers.
    void drawTouchId();
    // Queues one touch call, with its own point.
    void queueTouch(int phase, float x, float y);
    static int printSceneGraph(int fd, Node* node, int level);

    std::vector<int> _fds;
    std::string _writablePath;
    std::map<std::string, Command> _commands;
    bool _sendDebugStrings = false;
    mutable std::mutex _debugStringsMutex;
    std::deque<std::string> _debugStrings;
    int _touchId = 0;
};

}  // namespace kite
