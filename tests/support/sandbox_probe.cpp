// A stand-in for the picture worker that walls itself in as the real one
// does (served by a pre-started worker of its own, in namespaces where the
// kernel allows, then shut in by the real worker's code) and then does
// what its "picture" asks: the file's first line names an act and, for
// some, a path or a number; a second line "landlock <n>" uses at most
// version n of Landlock (0: none), as an older kernel would. When the act
// succeeds it hands back a picture (bytes on the output, status 0); when
// the walls stop it, it refuses the picture (status 1), unless they end
// it by a signal first.
//
//   socket | unix-socket | exec | spawn | fork | thread | write <path> |
//   write-temporary | read <path> | kill <pid> | chmod <path> |
//   utimes <path> | setxattr <path> | unshare | hang
//
// A path "temporary" stands for a file in the worker's own folder.
#include "orvimg/worker_sandbox.h"
#include "orvimg/worker_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// "temporary" names a file in the worker's own folder, where only the
// system-call filter stands between the worker and the file.
std::string target(const std::string& path)
{
    if (path != "temporary")
        return path;
    const std::string inFolder = std::string(std::getenv("TMPDIR")) + "/scratch";
    opens(inFolder, O_WRONLY | O_CREAT);
    return inFolder;
}

bool attempt(const std::string& act, const std::string& named)
{
    const std::string path = target(named);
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
    // Signal 0 asks whether the signal could be sent, and harms no one.
    if (act == "kill")
        return ::kill(std::atoi(path.c_str()), 0) == 0;
    if (act == "chmod")
        return ::chmod(path.c_str(), 0777) == 0;
    if (act == "utimes") {
        const timeval epoch[2] {};
        return ::utimes(path.c_str(), epoch) == 0;
    }
    if (act == "setxattr")
        return ::setxattr(path.c_str(), "user.zolleta-probe", "x", 1, 0) == 0;
    if (act == "unshare")
        return ::unshare(CLONE_NEWUSER) == 0;
    if (act == "hang")
        for (;;)
            ::pause();
    return false;
}

// The probe's run: the request is read first (a stand-in may; the real
// worker reads nothing before it is shut in), then the walls go up.
int probeMain(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    char line[4096] = {};
    char second[256] = {};
    if (FILE* request = std::fopen(argv[1], "r")) {
        if (!std::fgets(line, sizeof line, request))
            line[0] = '\0';
        if (!std::fgets(second, sizeof second, request))
            second[0] = '\0';
        std::fclose(request);
    }
    int landlock = orvimg::kAnyLandlockAbi;
    std::sscanf(second, "landlock %d", &landlock);
    if (!orvimg::shutIn(std::getenv("TMPDIR"), landlock).calls)
        return 2;
    line[std::strcspn(line, "\n")] = '\0';
    const std::string text = line;
    const std::size_t space = text.find(' ');
    const std::string act = text.substr(0, space);
    const std::string path = space == std::string::npos ? std::string() : text.substr(space + 1);

    if (!attempt(act, path))
        return 1;
    return ::write(3, "BM", 2) == 2 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> served = orvimg::serveWhenAsked(argc, argv, probeMain, nullptr))
        return *served;
    return probeMain(argc, argv);
}
