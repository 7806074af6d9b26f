/*
 * Reruns the current gtest case alone in a child process of the same executable, using a gtest
 * filter for that case and a marker variable holding its name. In the child, enter sees the marker
 * equal to the running case and answers true, so the case goes on there. The parent reads the
 * child's combined stdout and stderr through a pipe, waits for it, and turns its exit status and
 * gtest's per-case lines into a pass, skip or failure here. onScreen spawns only when the named
 * screen differs from this process's main screen.
 */
#include "tests/support/OwnProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/Screen.h"
#include "tests/support/ChildProcess.h"

extern char** environ;

namespace kite_test {
namespace {

// Names the one case that the process was made for.
const char* const kMarker = "KITE_TEST_OWN_PROCESS";

std::string runningCase() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running case this gives an empty name, which a later marker check can still
    // compare against.
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "";
}

std::string executable() {
    std::string path(4096, '\0');
    // readlink does not add a terminator, so one byte is kept spare and the string is cut to the
    // length it returns; on failure the path is empty.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return path;
}

// This process's environment without the settings' names, then the settings. The writable
// folders are left out too, so that the new process makes folders of its own (ProcessSettings)
// unless the settings name them.
std::vector<std::string> childEnvironment(const OwnProcess::Settings& settings) {
    std::vector<std::string> out;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Any inherited marker, documents folder and caches folder are dropped, along with any
        // variable a setting names. The settings are appended afterwards, so each of them appears
        // once, with its new value.
        bool replaced = name == kMarker || name == "KITE_DOCUMENTS" || name == "KITE_CACHES";
        for (const auto& setting : settings) {
            replaced = replaced || name == setting.first;
        }
        if (!replaced) {
            out.push_back(text);
        }
    }
    for (const auto& [name, value] : settings) {
        out.push_back(name + "=" + value);
    }
    return out;
}

// The pointers refer to the strings' own buffers, so they stay valid only while texts lives
// unchanged. The final null ends the argv or envp array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) {
        out.push_back(text.data());
    }
    out.push_back(nullptr);
    return out;
}

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the program on the arguments with its standard output and error read into the outcome.
Outcome spawn(std::vector<std::string> arguments, std::vector<std::string> environment) {
    Outcome outcome;
    int pipeEnds[2];
    // Closed on exec: the child gets only the copies made for its output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.output = std::strerror(errno);
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = -1;
    // The two pointer vectors are temporaries that live until the end of this full expression,
    // which covers the posix_spawn call.
    const int failed = posix_spawn(&child, arguments.front().c_str(), &actions, nullptr,
                                   pointers(arguments).data(), pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    // The loop retries reads interrupted by a signal and stops on end of file or on any other
    // error.
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
        if (got > 0) {
            outcome.output.append(buffer, static_cast<size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(pipeEnds[0]);
    if (failed != 0) {
        // A failed spawn replaces the output with the error text and leaves the status at -1,
        // which report treats as not exited.
        outcome.output = std::strerror(failed);
        return outcome;
    }
    // waitpid is retried when interrupted; if it fails for any other reason, the status stays -1.
    while (::waitpid(child, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    return outcome;
}

// The case's outcome there becomes its outcome here; a case that ran no check is a failure.
void report(const std::string& name, const Outcome& outcome) {
    const bool exited = outcome.status != -1 && WIFEXITED(outcome.status);
    const bool passed = exited && WEXITSTATUS(outcome.status) == 0;
    // A child that exits 0 and prints gtest's skipped line for this case makes the case skip here.
    // GTEST_SKIP also returns from report, so no failure is added.
    if (passed && outcome.output.find("[  SKIPPED ] " + name) != std::string::npos) {
        GTEST_SKIP() << "skipped in a process of its own:\n" << outcome.output;
    }
    // Exit status 0 alone is not enough: without the OK line for this exact case, for example when
    // the filter matched nothing, the case fails.
    if (!passed || outcome.output.find("[       OK ] " + name) == std::string::npos) {
        ADD_FAILURE() << name << " did not pass in a process of its own ("
                      << ChildProcess::describe(outcome.status) << "):\n"
                      << outcome.output;
    }
}

}  // namespace

bool OwnProcess::isOwn() {
    return std::getenv(kMarker) != nullptr;
}

bool OwnProcess::enter(const Settings& settings) {
    const std::string name = runningCase();
    const char* marker = std::getenv(kMarker);
    // The check passes only when the marker names this very case, so any other case in a spawned
    // process would spawn again.
    if (marker && name == marker) {
        return true;
    }
    Settings withMarker = settings;
    // Once childEnvironment has dropped any inherited marker, the marker added here is the only
    // one in the child.
    withMarker.emplace_back(kMarker, name);
    const Outcome outcome = spawn({executable(), "--gtest_filter=" + name, "--gtest_color=no"},
                                  childEnvironment(withMarker));
    report(name, outcome);
    return false;
}

bool OwnProcess::onScreen(const std::string& name) {
    const host::Screen& main = host::Screen::main();
    const host::Screen wanted = host::Screen::named(name.c_str());
    // Two screens count as the same when their pixel width, pixel height and idiom all match.
    if (main.pixelWidth() == wanted.pixelWidth() && main.pixelHeight() == wanted.pixelHeight() &&
        main.idiom == wanted.idiom) {
        return true;
    }
    return enter({{"KITE_SCREEN", name}});
}

}  // namespace kite_test
