// A stand-in for the picture worker that shuts itself in as the real one
// does and then does what its "picture" asks: the file's one line names an
// act and, for some, a path. When the act succeeds it hands back a picture
// (bytes on the output, status 0); when the shell stops it, it refuses the
// picture (status 1), unless the shell ends it by a signal first.
//
//   socket | unix-socket | exec | spawn | fork | thread | write <path> |
//   write-temporary | read <path>
#include "orvimg/worker_sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

bool opens(const std::string& path, int flags)
{
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        ::close(descriptor);
    return descriptor >= 0;
}

bool attempt(const std::string& act, const std::string& path)
{
    char* const trueArguments[] = {const_cast<char*>("true"), nullptr};
    if (act == "socket")
        return ::socket(AF_INET, SOCK_STREAM, 0) >= 0;
    if (act == "unix-socket")
        return ::socket(AF_UNIX, SOCK_STREAM, 0) >= 0;
    if (act == "exec") {
        // On success /bin/true ends with status 0 and no bitmap: a picture
        // handed back all the same.
        ::execve("/bin/true", trueArguments, environ);
        return false;
    }
    if (act == "spawn") {
        pid_t child = 0;
        if (::posix_spawn(&child, "/bin/true", nullptr, nullptr, trueArguments, environ) != 0)
            return false;
        ::waitpid(child, nullptr, 0);
        return true;
    }
    if (act == "fork") {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        return child > 0;
    }
    if (act == "thread") {
        bool ran = false;
        std::thread([&ran] { ran = true; }).join();
        return ran;
    }
    if (act == "write")
        return opens(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (act == "write-temporary")
        return opens(std::string(std::getenv("TMPDIR")) + "/scratch", O_WRONLY | O_CREAT | O_TRUNC);
    if (act == "read")
        return opens(path, O_RDONLY);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (!orvimg::shutIn(std::getenv("TMPDIR")).calls)
        return 2;
    char line[4096] = {};
    if (FILE* request = std::fopen(argv[1], "r")) {
        if (!std::fgets(line, sizeof line, request))
            line[0] = '\0';
        std::fclose(request);
    }
    line[std::strcspn(line, "\n")] = '\0';
    const std::string text = line;
    const std::size_t space = text.find(' ');
    const std::string act = text.substr(0, space);
    const std::string path = space == std::string::npos ? std::string() : text.substr(space + 1);

    if (!attempt(act, path))
        return 1;
    return ::write(3, "BM", 2) == 2 ? 0 : 1;
}
