#pragma once

// Runs a piece of a test in a child process with a time and a memory limit,
// for hostile inputs where the fault is a hang, a crash or memory without
// end: the test sees how the child ended instead of hanging or dying with it.
//
//   const plenviatest::ChildEnd end = plenviatest::RunLimited([&] { return read() ? 0 : 1; });
//   EXPECT_TRUE(end.exited) << end.describe();
//
// The child is a fork of the test program: it runs the function and ends
// with its answer as exit status, without running destructors or atexit
// handlers of the parent's objects (_exit). It must not need what other
// threads of the parent hold (it has none of them). The memory limit is an
// address-space limit of that many bytes beyond what the test program
// holds when it forks; sanitizers reserve terabytes of address space, so
// there it is left out (the time limit still holds).

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "Sanitizers.h"

namespace plenviatest {

struct ChildEnd {
    bool started = false;
    bool exited = false;   // ended by itself with a status
    int status = -1;       // its exit status when exited
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // killed at the time limit
    double seconds = 0.0;  // how long it ran

    // Ended by itself with status 0 within the limits.
    bool ok() const { return exited && status == 0; }
    std::string describe() const
    {
        if (!started)
            return "the child did not start";
        if (timedOut)
            return "the child was killed after " + std::to_string(seconds) + " s (time limit)";
        if (!exited)
            return "the child ended by signal " + std::to_string(signal) + " after " + std::to_string(seconds) + " s";
        return "the child ended with status " + std::to_string(status) + " after " + std::to_string(seconds) + " s";
    }
};

// The address space the process holds now, in bytes (0 when unknown).
inline size_t AddressSpaceBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? size_t(pages) * size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

inline ChildEnd RunLimited(const std::function<int()>& body, double seconds = 10.0,
                           size_t memoryBytes = size_t(2) << 30)
{
    ChildEnd end;
    const size_t limitBytes = AddressSpaceBytes() + memoryBytes;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return end;
    if (child == 0) {
        if (!plenvia_test::kSanitized) {
            rlimit limit{limitBytes, limitBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        int status = 3;
        try {
            status = body();
        } catch (...) {
            status = 4;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    end.started = true;
    const auto deadline = start + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return end;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            end.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!end.timedOut && WIFEXITED(status)) {
        end.exited = true;
        end.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

} // namespace plenviatest
