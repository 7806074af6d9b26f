/*
 * Serves a line-oriented debug console over socket descriptors: the constructor registers each
 * command by name with its help text and a callback that takes the client descriptor and the
 * argument text, and handlers answer by writing straight to that descriptor. Many handlers pass
 * their work to the main thread through the scheduler and, where they reply, write the reply and a
 * new prompt from there. Log lines are kept in a bounded, mutex-guarded queue only while
 * forwarding is on. The touch command turns tap and swipe arguments into touch events for the GL
 * view, and upload reads a file name and base64 groups from the socket into a new file under the
 * writable path.
 */
#include "kite/base/Console.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Base64.h"
#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/base/Scheduler.h"
#include "kite/base/Utils.h"
#include "kite/base/Version.h"
#include "kite/math/RandomHelper.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/GLView.h"
#include "kite/renderer/TextureCache.h"

namespace kite {
namespace {

constexpr size_t kPrintBufferSize = 16386;
// Bounds the receive attempts spent on an upload's file name, interrupted ones included, so the
// name holds at most 511 characters.
constexpr int kMaxFileNameAttempts = 511;
// No screen is this many points across: a longer swipe would only fill memory with steps.
constexpr float kMaxSwipeSteps = 65536;

// Sent without its terminating NUL by the director command for "help" or "-h".
const char kDirectorHelp[] =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU "
    "consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was "
    "called earlier\n";
const char kTouchHelp[] =
    "available touch directives:\n"
    "\ttap x y: simulate touch tap at (x,y)\n"
    "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
const char kTouchInvalid[] = "touch: invalid arguments.\n";
// Written by main-thread tasks after their reply is complete.
const char kPrompt[] = "> ";

// The phases touchView takes; queueTouch and the tap handler pass them as plain ints.
enum TouchPhase { kBegan, kMoved, kEnded };

// Writes the whole of the bytes; a closed peer raises no signal.
void sendBytes(int fd, const char* bytes, size_t length) {
    // Loops because send may write only part of the bytes; an interrupted call is retried, and any
    // other failure or a zero return stops with the rest unsent.
    while (length > 0) {
        const ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        bytes += sent;
        length -= static_cast<size_t>(sent);
    }
}

void sendText(int fd, const char* text) {
    sendBytes(fd, text, std::strlen(text));
}

// Like printf into a 16386-byte buffer; a longer text is cut.
__attribute__((format(printf, 2, 3))) void fdPrintf(int fd, const char* format, ...) {
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // vsnprintf answers the length the full text would have had, which can exceed the buffer, so
    // the bytes sent are measured with strlen on the cut text; a negative answer or an empty text
    // sends nothing.
    if (written > 0) {
        sendBytes(fd, buffer, std::strlen(buffer));
    }
}

void onMainThread(const std::function<void()>& work) {
    // Hands the work to the director's scheduler through performFunctionInMainThread; replies
    // written there reach the client after the handler that posted them has returned.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(work);
}

// The whole token is a number, with no white space in front.
bool isCompleteNumber(const std::string& token) {
    // strtof would skip leading white space on its own, so a leading space is refused here; an
    // empty token, which two spaces in a row produce, is refused too.
    if (token.empty() || std::isspace(static_cast<unsigned char>(token[0]))) {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(token.c_str(), &end);
    // The number must use up the whole token and be finite: "12.5" and "-3" pass, while "3x",
    // "inf", "nan" and a value that overflows to infinity fail.
    return end == token.c_str() + token.size() && std::isfinite(value);
}

// Split at every single space; a trailing space adds no empty token.
std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> tokens;
    size_t start = 0;
    // "tap  4 5" splits into "tap", "", "4" and "5"; "tap 4 5 " gives three tokens because start
    // passes the end after the last space.
    while (start < text.size()) {
        const size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            tokens.push_back(text.substr(start));
            break;
        }
        tokens.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return tokens;
}

// The step, signed toward the end; none when the ends agree.
float towards(float from, float to, float step) {
    // swipe passes the gesture's start and end, not the current point, so the sign stays the same
    // for the whole swipe.
    return from < to ? step : (from > to ? -step : 0);
}

bool isForbiddenInFileName(char c) {
    // strchr matches a NUL against the set's own terminator, so the second test keeps NUL out of
    // the set; a NUL that reaches the name is refused later by commandUpload's own check.
    return std::strchr(":/\\?%*<>\"|\r\n\t", c) != nullptr && c != '\0';
}

}  // namespace

// The writable path is read once here, so uploads go to the path as it was when the console was
// made.
Console::Console() : _writablePath(FileUtils::getInstance()->getWritablePath()) {
    addCommand("allocator", "Display allocator diagnostics for all allocators",
               [](int fd, const std::string&) {
                   // Answers the same text every time, with no newline and no prompt.
                   sendText(fd,
                            "allocator diagnostics not available. "
                            "KT_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in ktConfig");
               });
    addCommand("config", "Print the Configuration object",
               [this](int fd, const std::string& args) { commandConfig(fd, args); });
    addCommand("debugmsg",
               "Whether or not to forward the debug messages on the console. Args: [on | off]",
               [this](int fd, const std::string& args) { commandDebugMsg(fd, args); });
    addCommand("director",
               "director commands, type -h or [director help] to list supported directives",
               [this](int fd, const std::string& args) { commandDirector(fd, args); });
    addCommand("exit", "Close connection to the console",
               [this](int fd, const std::string& args) { commandExit(fd, args); });
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandFileUtils(fd, args); });
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ",
               [this](int fd, const std::string& args) { commandFps(fd, args); });
    addCommand("help", "Print this message",
               [this](int fd, const std::string& args) { commandHelp(fd, args); });
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               [this](int fd, const std::string& args) { commandProjection(fd, args); });
    addCommand("resolution",
               "Change or print the window resolution. Args: [width height resolution_policy | ]",
               [this](int fd, const std::string& args) { commandResolution(fd, args); });
    addCommand("scenegraph", "Print the scene graph",
               [this](int fd, const std::string& args) { commandSceneGraph(fd, args); });
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandTexture(fd, args); });
    addCommand("touch",
               "simulate touch event via console, type -h or [touch help] to list supported "
               "directives",
               [this](int fd, const std::string& args) { commandTouch(fd, args); });
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string&) { commandUpload(fd); });
    addCommand("version", "print version string ",
               [this](int fd, const std::string& args) { commandVersion(fd, args); });
}

Console::~Console() = default;

void Console::addCommand(const std::string& name, const std::string& help,
                         const std::function<void(int, const std::string&)>& callback) {
    // Assigning through the name replaces an earlier command of the same name, help text and
    // callback together.
    _commands[name] = Command{name, help, callback};
}

// --- Forwarded log lines --------------------------------------------------------------------

void Console::log(const char* text) {
    // Every access to the flag and the queue takes this mutex, so log, the forwarding switch and
    // getForwardedLines can run on different threads.
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    // While forwarding is off, lines are dropped, not saved for later; turning forwarding off
    // leaves the lines already queued in place.
    if (!_sendDebugStrings) {
        return;
    }
    // At MAX_FORWARDED_LINES the oldest line goes first, so the queue keeps the latest lines and
    // never grows past the limit.
    if (_debugStrings.size() == MAX_FORWARDED_LINES) {
        _debugStrings.pop_front();
    }
    _debugStrings.emplace_back(text);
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
    // A copy taken under the lock, oldest line first, so the caller can walk it while log keeps
    // adding lines.
    return std::vector<std::string>(_debugStrings.begin(), _debugStrings.end());
}

// --- Clients and reading ----------------------------------------------------------------------

void Console::addClient(int fd) {
    // Only records the descriptor; commandExit is what removes and closes it.
    _fds.push_back(fd);
}

ssize_t Console::readBytes(int fd, char* buffer, size_t maxLength, bool* more) {
    *more = false;
    size_t count = 0;
    while (count < maxLength) {
        char c = 0;
        // One byte per recv, so nothing past the newline is taken from the socket and the next
        // read starts at the next line.
        const ssize_t got = recv(fd, &c, 1, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            // A closed peer answers 0 even when bytes were already stored, and those bytes are not
            // counted.
            return 0;
        }
        if (got < 0) {
            return -1;
        }
        buffer[count] = c;
        // The newline is stored at buffer[count] but not counted: with maxLength 4 and input "ab"
        // plus newline, the answer is 2 with *more false.
        if (c == '\n') {
            return static_cast<ssize_t>(count);
        }
        ++count;
    }
    *more = true;
    // The buffer filled without a newline; *more tells the caller that the line goes on.
    return static_cast<ssize_t>(maxLength);
}

// --- The commands -----------------------------------------------------------------------------

void Console::commandConfig(int fd, const std::string&) {
    // Runs on the main thread, where getInstance may create the singleton, and writes the listing
    // and the prompt from there.
    onMainThread([fd] {
        fdPrintf(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendText(fd, kPrompt);
    });
}

void Console::commandDebugMsg(int fd, const std::string& args) {
    // Any other argument, the empty one included, only reports the state; the switch takes effect
    // at once under the mutex, not on the main thread.
    if (args == "on" || args == "off") {
        setForwardDebugMessages(args == "on");
        return;
    }
    fdPrintf(fd, "Debug message is: %s\n", isForwardingDebugMessages() ? "on" : "off");
}

void Console::commandDirector(int fd, const std::string& args) {
    Director* director = Director::getInstance();
    if (args == "help" || args == "-h") {
        sendBytes(fd, kDirectorHelp, sizeof(kDirectorHelp) - 1);
    } else if (args == "pause") {
        // pause and stop go through the main thread, while resume, start and end are called on the
        // handler's own thread; an unknown directive gets no reply.
        onMainThread([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        director->resume();
    } else if (args == "stop") {
        onMainThread([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        director->startAnimation();
    } else if (args == "end") {
        director->end();
    }
}

void Console::commandExit(int fd, const std::string&) {
    // Drops every entry for this descriptor before closing it; no reply is sent.
    _fds.erase(std::remove(_fds.begin(), _fds.end(), fd), _fds.end());
    close(fd);
}

void Console::commandFileUtils(int fd, const std::string& args) {
    if (args == "flush") {
        // Flushing runs on the handler's thread and sends no reply; the listing runs on the main
        // thread and ends with the prompt.
        FileUtils::getInstance()->purgeCachedEntries();
        return;
    }
    if (!args.empty()) {
        fdPrintf(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                 args.c_str());
        return;
    }
    onMainThread([fd] {
        FileUtils* files = FileUtils::getInstance();
        fdPrintf(fd, "\nSearch Paths:\n");
        for (const std::string& path : files->getSearchPaths()) {
            fdPrintf(fd, "%s\n", path.c_str());
        }
        fdPrintf(fd, "\nResolution Order:\n");
        for (const std::string& order : files->getSearchResolutionsOrder()) {
            fdPrintf(fd, "%s\n", order.c_str());
        }
        fdPrintf(fd, "\nWriteble Path:\n");
        fdPrintf(fd, "%s\n", files->getWritablePath().c_str());
        fdPrintf(fd, "\nFull Path Cache:\n");
        for (const auto& entry : files->getFullPathCache()) {
            fdPrintf(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
        }
        sendText(fd, kPrompt);
    });
}

void Console::commandFps(int fd, const std::string& args) {
    if (args == "on" || args == "off") {
        const bool on = args == "on";
        onMainThread([on] { Director::getInstance()->setDisplayStats(on); });
        return;
    }
    // Any other argument, the empty one included, reports the current state, read on the handler's
    // thread.
    fdPrintf(fd, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
}

void Console::commandHelp(int fd, const std::string&) {
    const char header[] = "\nAvailable commands:\n";
    sendBytes(fd, header, sizeof(header));
    for (const auto& entry : _commands) {
        const Command& command = entry.second;
        fdPrintf(fd, "\t%s", command.name.c_str());
        // Pads names with eight-column tabs: a 4-letter name gets three tabs, a 10-letter one two,
        // a 16-letter one one, and from 24 letters on none.
        const int tabs = 3 - static_cast<int>(command.name.size() / 8);
        for (int i = 0; i < tabs; ++i) {
            sendText(fd, "\t");
        }
        fdPrintf(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args) {
    if (args.empty()) {
        const char* name = "unknown";
        // CUSTOM can be reported but not set; only "2d" and "3d" are accepted below.
        switch (Director::getInstance()->getProjection()) {
            case Director::Projection::_2D:
                name = "2d";
                break;
            case Director::Projection::_3D:
                name = "3d";
                break;
            case Director::Projection::CUSTOM:
                name = "custom";
                break;
        }
        fdPrintf(fd, "Current projection: %s\n", name);
    } else if (args == "2d" || args == "3d") {
        const Director::Projection projection =
            args == "2d" ? Director::Projection::_2D : Director::Projection::_3D;
        onMainThread([projection] { Director::getInstance()->setProjection(projection); });
    } else {
        fdPrintf(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n",
                 args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args) {
    if (args.empty()) {
        Director* director = Director::getInstance();
        const Size& points = director->getWinSize();
        const Size pixels = director->getWinSizeInPixels();
        GLView* view = director->getOpenGLView();
        // Without a GL view the design size, policy and visible rect print as zeros.
        const Size design = view ? view->getDesignResolutionSize() : Size::ZERO;
        const int policy = view ? static_cast<int>(view->getResolutionPolicy()) : 0;
        const Rect visible = view ? view->getVisibleRect() : Rect();
        fdPrintf(fd,
                 "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design "
                 "resolution)\nResolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: "
                 "%d x %d\n",
                 static_cast<int>(points.width), static_cast<int>(points.height),
                 static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                 static_cast<int>(design.width), static_cast<int>(design.height), policy,
                 static_cast<int>(visible.origin.x), static_cast<int>(visible.origin.y),
                 static_cast<int>(visible.size.width), static_cast<int>(visible.size.height));
        return;
    }
    int width = 0;
    int height = 0;
    int policy = 0;
    // sscanf leaves fields it cannot read at 0: "1024 768" sets policy 0, and text without a
    // leading number sets 0 x 0.
    std::sscanf(args.c_str(), "%d %d %d", &width, &height, &policy);
    onMainThread([width, height, policy] {
        // The new size is applied on the main thread, and only when a GL view exists then.
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                          static_cast<ResolutionPolicy>(policy));
        }
    });
}

// Prints one dash per level before the node's description and answers the size of the subtree: a
// scene with two children, one of which has a child, gives 4.
int Console::printSceneGraph(int fd, Node* node, int level) {
    for (int i = 0; i < level; ++i) {
        sendText(fd, "-");
    }
    fdPrintf(fd, " %s\n", node->getDescription().c_str());
    int total = 1;
    for (Node* child : node->getChildren()) {
        total += printSceneGraph(fd, child, level + 1);
    }
    return total;
}

void Console::commandSceneGraph(int fd, const std::string&) {
    onMainThread([fd] {
        sendText(fd, "\n");
        Scene* scene = Director::getInstance()->getRunningScene();
        // With no running scene nothing is listed and the total is 0.
        const int total = scene ? printSceneGraph(fd, scene, 0) : 0;
        fdPrintf(fd, "Total Nodes: %d\n", total);
        sendText(fd, kPrompt);
    });
}

void Console::commandTexture(int fd, const std::string& args) {
    // Flushing and listing both run on the main thread; only the listing replies, ending with the
    // prompt.
    if (args == "flush") {
        onMainThread([] { Director::getInstance()->getTextureCache()->removeAllTextures(); });
    } else if (args.empty()) {
        onMainThread([fd] {
            fdPrintf(fd, "%s",
                     Director::getInstance()->getTextureCache()->getCachedTextureInfo().c_str());
            sendText(fd, kPrompt);
        });
    } else {
        fdPrintf(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                 args.c_str());
    }
}

void Console::touchView(int phase, float x, float y) {
    // Feeds one touch carrying _touchId to the GL view; with no view, or a phase outside the three
    // known ones, nothing happens.
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        return;
    }
    const intptr_t id = _touchId;
    float xs[1] = {x};
    float ys[1] = {y};
    switch (phase) {
        case kBegan:
            view->handleTouchesBegin(1, &id, xs, ys);
            break;
        case kMoved:
            view->handleTouchesMove(1, &id, xs, ys);
            break;
        case kEnded:
            view->handleTouchesEnd(1, &id, xs, ys);
            break;
    }
}

void Console::drawTouchId() {
    // A fresh id for each gesture, so the began, moved and ended events of one tap or swipe share
    // it.
    _touchId = RandomHelper::random_int(0, std::numeric_limits<int>::max());
}

void Console::queueTouch(int phase, float x, float y) {
    // Each event of a swipe is posted as its own main-thread task, in the order began, moves,
    // ended.
    onMainThread([this, phase, x, y] { touchView(phase, x, y); });
}

void Console::commandTouch(int fd, const std::string& args) {
    if (args == "help" || args == "-h") {
        sendBytes(fd, kTouchHelp, sizeof(kTouchHelp) - 1);
        return;
    }
    // Spaces split the arguments exactly, so doubled spaces make empty tokens that then fail the
    // number check.
    const std::vector<std::string> tokens = splitAtSpaces(args);
    if (tokens.empty()) {
        return;
    }
    // True only for exactly count numbers after the directive: "tap 1 2" passes numbersFrom(2),
    // while "tap 1" and "tap 1 2 3" fail.
    auto numbersFrom = [&tokens](size_t count) {
        if (tokens.size() != count + 1) {
            return false;
        }
        return std::all_of(tokens.begin() + 1, tokens.end(), isCompleteNumber);
    };
    auto number = [&tokens](size_t index) {
        return static_cast<float>(utils::atof(tokens[index].c_str()));
    };

    if (tokens[0] == "tap") {
        if (!numbersFrom(2)) {
            sendText(fd, kTouchInvalid);
            return;
        }
        const float x = number(1);
        const float y = number(2);
        drawTouchId();
        // Began and ended go in one main-thread task at the same point, with no move between them.
        onMainThread([this, x, y] {
            touchView(kBegan, x, y);
            touchView(kEnded, x, y);
        });
    } else if (tokens[0] == "swipe") {
        if (!numbersFrom(4)) {
            sendText(fd, kTouchInvalid);
            return;
        }
        const float x1 = number(1);
        const float y1 = number(2);
        const float x2 = number(3);
        const float y2 = number(4);
        const float dx = std::fabs(x1 - x2);
        const float dy = std::fabs(y1 - y2);
        // The bound also refuses two finite ends whose difference overflows to infinity, such as
        // 3e38 and -3e38.
        if (std::max(dx, dy) > kMaxSwipeSteps) {
            sendText(fd, kTouchInvalid);
            return;
        }
        drawTouchId();

        queueTouch(kBegan, x1, y1);
        float x = x1;
        float y = y1;
        // The major axis steps by 1; the minor one by its distance over the major distance
        // still left, so it runs ahead of a straight line before the end puts it right.
        const bool alongX = dx > dy;
        // From (0,0) to (10,4) x leads: left runs from 10 down to 2, giving nine moves starting
        // (1,0.4), (2,0.84), and the ended event lands on (10,4); a swipe whose longer side is 1
        // or less sends no move at all.
        for (float left = alongX ? dx : dy; left > 1; left -= 1) {
            x += towards(x1, x2, alongX ? 1 : dx / left);
            y += towards(y1, y2, alongX ? dy / left : 1);
            queueTouch(kMoved, x, y);
        }
        // The end is sent at the exact target, whatever point the steps reached.
        queueTouch(kEnded, x2, y2);
    }
}

void Console::commandUpload(int fd) {
    std::string name;
    // The name is read byte by byte up to the first space, the end of the stream or a receive
    // error; a forbidden character ends the command with a reply and the rest of the upload
    // unread.
    for (int attempt = 0; attempt < kMaxFileNameAttempts; ++attempt) {
        char c = 0;
        const ssize_t got = recv(fd, &c, 1, 0);
        // An interrupted recv is retried but still uses one of the attempts.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || c == ' ') {
            break;
        }
        if (isForbiddenInFileName(c)) {
            const char invalid[] = "upload: invalid file name!\n";
            sendBytes(fd, invalid, sizeof(invalid));
            return;
        }
        name.push_back(c);
    }
    const char cannotCreate[] = "can't create file!\n";
    // "." and ".." name directories, and a NUL would cut the path short at open.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
        sendBytes(fd, cannotCreate, sizeof(cannotCreate));
        return;
    }
    // A new file only: an upload never replaces a file, nor follows a link.
    const std::string path = _writablePath + name;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // fdopen takes over the descriptor only when it succeeds, so after a failure the descriptor is
    // closed here.
    FILE* out = file >= 0 ? fdopen(file, "wb") : nullptr;
    if (!out) {
        if (file >= 0) {
            close(file);
        }
        sendBytes(fd, cannotCreate, sizeof(cannotCreate));
        return;
    }
    // Decodes the data in four-letter groups, each on its own, so a padded group decodes wherever
    // it appears; a read that meets a newline, the end of the stream or an error leaves more false
    // and ends the upload without writing the letters of that read.
    while (true) {
        char group[4] = {'=', '=', '=', '='};
        bool more = false;
        readBytes(fd, group, sizeof(group), &more);
        if (!more) {
            break;
        }
        unsigned char* decoded = nullptr;
        const int length =
            base64Decode(reinterpret_cast<const unsigned char*>(group), sizeof(group), &decoded);
        // A group base64Decode rejects, such as one holding a byte outside the alphabet, leaves
        // decoded null and is skipped; its error text goes to the standard streams, not to the
        // client.
        if (decoded) {
            if (length > 0) {
                std::fwrite(decoded, 1, static_cast<size_t>(length), out);
            }
            std::free(decoded);
        }
    }
    // The file keeps whatever was decoded so far; no reply is sent when the upload ends.
    std::fclose(out);
}

void Console::commandVersion(int fd, const std::string&) {
    fdPrintf(fd, "%s\n", kiteVersion());
}

}  // namespace kite
