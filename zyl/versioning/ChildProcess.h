#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "pvgit_export.h"

namespace zyl {

// A started child process whose standard output and standard error share one
// pipe. Standard input reads from /dev/null, so a child that asks for input
// sees its end at once instead of waiting forever.
//
// The program and its arguments are passed as a vector and never go through
// a shell, so no character of an argument has a meaning to anyone but the
// program. The child runs in the given folder; the parent's current folder is
// never changed.
//
// The record owns both: one dropped without Finish (an exception while its
// output was read) still closes the output and waits for the child, so that
// neither the pipe nor an ended child outlives it.
struct PVGIT_EXPORT ChildProcess {
    pid_t pid = -1;
    FILE* output = nullptr; // read end of the pipe, bytes as the child wrote them
    int input = -1;         // our end of the child's standard input (StartFed only)

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts argv[0] (searched in PATH) with the parent's environment, where
    // each "NAME=value" of setEnv replaces or adds a variable and each NAME of
    // unsetEnv is removed. An empty folder keeps the parent's current folder.
    // Returns the new record (end it with Finish) or null on failure, after an
    // ERROR line "Error creating child process: <errno>".
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, const std::string& folder,
                                               const std::vector<std::string>& setEnv = {},
                                               const std::vector<std::string>& unsetEnv = {});

    // Start, with the child's standard input read from a stream socket
    // whose other end is `input`: the caller writes with WriteInput (a
    // child that ended early makes it fail instead of raising SIGPIPE) and
    // closes it with CloseInput when done, so that the child sees its end.
    static std::unique_ptr<ChildProcess> StartFed(const std::vector<std::string>& argv, const std::string& folder,
                                                  const std::vector<std::string>& setEnv = {},
                                                  const std::vector<std::string>& unsetEnv = {});
    // Writes all bytes to the child's standard input; false when it is
    // closed or the child no longer reads.
    bool WriteInput(const char* bytes, size_t length);
    void CloseInput();

    // Closes the input and the output (unread output is discarded), waits for the child
    // without time-out and frees the record. The child's exit code; -1 for a
    // null record, -2 when waiting failed or the child did not exit normally
    // (killed by a signal).
    static int Finish(std::unique_ptr<ChildProcess> child);

private:
    // Closes the output and waits for the child, once; Finish's code.
    int End();
};

} // namespace zyl
