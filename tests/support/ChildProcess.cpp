/*
 * Runs a test body in a forked child and reads its end: run returns the raw wait status or -1,
 * which describe and exitedWith interpret.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kite_test {

int ChildProcess::run(const std::function<void()>& body) {
    // Flushes every stream before forking, so buffered output is not written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        // Through exit, so that the leak check and the static teardown run as in the program.
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // Retries when a signal interrupts the wait; any other error answers -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

std::string ChildProcess::describe(int status) {
    if (status == -1) {
        return "no child process";
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

bool ChildProcess::exitedWith(int status, int code) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

}  // namespace kite_test
