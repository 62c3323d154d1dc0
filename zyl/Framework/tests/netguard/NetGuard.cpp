// A library the crash tests preload into the crashing program and, through
// its environment, into the crash sender: every attempt to open a network
// socket, connect or resolve a name is written to the file named by
// PLENVIA_NETGUARD_LOG (with the program's name) and refused.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void Record(const char* call)
{
    const char* path = std::getenv("PLENVIA_NETGUARD_LOG");
    if (!path)
        return;
    char name[64] = "?";
    const int comm = ::open("/proc/self/comm", O_RDONLY | O_CLOEXEC);
    if (comm >= 0) {
        const ssize_t n = ::read(comm, name, sizeof name - 1);
        name[n > 0 ? n : 0] = '\0';
        if (char* end = std::strchr(name, '\n'))
            *end = '\0';
        ::close(comm);
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", name, call);
    if (length > 0)
        (void)::write(fd, line, size_t(length));
    ::close(fd);
}

} // namespace

extern "C" {

int socket(int domain, int type, int protocol)
{
    // Local (AF_UNIX) sockets are no network access.
    if (domain == AF_UNIX)
        return int(::syscall(SYS_socket, domain, type, protocol));
    Record("socket");
    errno = EACCES;
    return -1;
}

int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    if (address && address->sa_family == AF_UNIX)
        return int(::syscall(SYS_connect, fd, address, length));
    Record("connect");
    errno = EACCES;
    return -1;
}

int getaddrinfo(const char*, const char*, const struct addrinfo*, struct addrinfo**)
{
    Record("getaddrinfo");
    return EAI_FAIL;
}

} // extern "C"
