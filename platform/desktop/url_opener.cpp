// posix_spawnp rather than fork + exec: the process has audio threads, and spawn is the safe way
// to start a child from a threaded program. The child's pid is kept until it has been waited for.
#include "platform/desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "engine/base/log.h"

extern char** environ;

namespace platform {

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

bool openWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::log(engine::LogLevel::Warn, "host", "cannot start xdg-open for %s (error %d)", url.c_str(), rc);
        return false;
    }
    children().push_back(pid);
    return true;
}

void reapFinishedOpeners() {
    auto& pids = children();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  return waitpid(pid, &status, WNOHANG) != 0;
                              }),
               pids.end());
}

}  // namespace platform
