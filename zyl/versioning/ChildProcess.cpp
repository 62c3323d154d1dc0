/*
 * Starts child processes with posix_spawnp and ties their lifetime to a ChildProcess record. Start
 * and StartFed both go through Spawn, which builds the environment, redirects the three standard
 * streams and wraps the read end of the output pipe in a FILE. StartFed adds a one-way socket that
 * WriteInput fills and CloseInput ends. Finish and the destructor both lead to End, which closes
 * our ends before it waits and can run twice without harm.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Log.h"

extern char** environ;

namespace zyl {

namespace {

bool NameMatches(const char* entry, const std::string& name)
{
    // The equal sign keeps a name from matching a longer one: for PATH, the entry "PATHX=1" has an
    // X at index 4. It is read only after the whole name matched, so the index never passes the
    // entry's terminator.
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

std::string NameOf(const std::string& assignment)
{
    // Without an equal sign, find gives npos and the whole text is the name.
    return assignment.substr(0, assignment.find('='));
}

// The parent's environment with the given changes, as owned strings.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& setEnv,
                                          const std::vector<std::string>& unsetEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        bool drop = false;
        for (const std::string& name : unsetEnv)
            drop = drop || NameMatches(*e, name);
        for (const std::string& assignment : setEnv)
            drop = drop || NameMatches(*e, NameOf(assignment));
        if (!drop)
            env.emplace_back(*e);
    }
    // The inherited entries of these names were dropped above, so each new value stands alone. A
    // name in both lists ends up set, because unsetEnv only filters what is inherited.
    env.insert(env.end(), setEnv.begin(), setEnv.end());
    return env;
}

// The pointers lead into the strings of the given vector, which must stay alive and unchanged
// while they are used. The closing null is how exec finds the end of the list.
std::vector<char*> PointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the child; with inputFd >= 0 its standard input reads from it,
// otherwise from /dev/null.
std::unique_ptr<ChildProcess> Spawn(const std::vector<std::string>& argv, const std::string& folder,
                                    const std::vector<std::string>& setEnv, const std::vector<std::string>& unsetEnv,
                                    int inputFd)
{
    if (argv.empty())
        return nullptr;
    // Both ends close on exec, so children started by other threads at the
    // same time never hold our write end (which would delay end of file).
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return nullptr;

    std::vector<std::string> args(argv);
    std::vector<char*> argp = PointersTo(args);
    std::vector<std::string> env = ChildEnvironment(setEnv, unsetEnv);
    std::vector<char*> envp = PointersTo(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A descriptor made by dup2 does not inherit close-on-exec, so 0, 1 and 2 survive the exec
    // while the descriptors they were copied from close.
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    pid_t pid = -1;
    // The error comes back as the return value, not in errno.
    int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // If this copy stayed open, reading the output would never reach the end of file.
    close(fds[1]); // the child holds the only write end now
    if (rc != 0) {
        ZYL_LOG_ERROR(L"Error creating child process: " << rc);
        close(fds[0]);
        return nullptr;
    }
    FILE* output = fdopen(fds[0], "rb");
    if (!output) {
        // The child is already running and must be reaped here, since no record will do it.
        // Closing the read end first keeps it from blocking on a full pipe while we wait.
        close(fds[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return nullptr;
    }
    auto child = std::make_unique<ChildProcess>();
    child->pid = pid;
    child->output = output;
    return child;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder,
                                                  const std::vector<std::string>& setEnv,
                                                  const std::vector<std::string>& unsetEnv)
{
    return Spawn(argv, folder, setEnv, unsetEnv, -1);
}

std::unique_ptr<ChildProcess> ChildProcess::StartFed(const std::vector<std::string>& argv, const std::string& folder,
                                                     const std::vector<std::string>& setEnv,
                                                     const std::vector<std::string>& unsetEnv)
{
    // A socket rather than a pipe: send() with MSG_NOSIGNAL reports a child
    // that stopped reading as an error instead of a SIGPIPE to the process.
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    // Makes the pair one-way: we only write to fds[0], the child only reads from fds[1].
    shutdown(fds[0], SHUT_RD);
    shutdown(fds[1], SHUT_WR);
    auto child = Spawn(argv, folder, setEnv, unsetEnv, fds[1]);
    // With our copy of the child's end open, send() would still find a reader after the child has
    // gone and could block instead of failing.
    close(fds[1]);
    if (!child) {
        close(fds[0]);
        return nullptr;
    }
    child->input = fds[0];
    return child;
}

bool ChildProcess::WriteInput(const char* bytes, size_t length)
{
    // send() may take fewer bytes than offered: if 4 of 10 are taken, the next round sends the
    // remaining 6. A length of 0 succeeds even when the input is closed.
    while (length > 0) {
        if (input < 0)
            return false;
        const ssize_t n = send(input, bytes, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void ChildProcess::CloseInput()
{
    if (input >= 0) {
        close(input);
        input = -1;
    }
}

ChildProcess::~ChildProcess()
{
    End();
}

int ChildProcess::End()
{
    // Both ends close before the wait: a child reading its input sees the end, and one blocked on
    // writing gets an error. Otherwise the two could wait for each other forever.
    CloseInput();
    if (output) {
        fclose(output);
        output = nullptr;
    }
    if (pid < 0)
        return -2;
    int status = 0;
    pid_t rc;
    do {
        rc = waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    // Forgets the id once waited for, as the system may give it to another process. The
    // destructor's later call to End then returns without waiting.
    pid = -1;
    if (rc < 0 || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status);
}

int ChildProcess::Finish(std::unique_ptr<ChildProcess> child)
{
    if (!child)
        return -1;
    return child->End();
}

} // namespace zyl
