// The yardstick of the end-to-end benchmark: the least any program can do for the same job. It
// fetches every request target of a file (one a line) over one kept-alive connection and writes
// each answer's bytes to a file of its own in a folder, then syncs that file system once.
//   bench_e2e_floor PORT TARGETS FOLDER
#include "PlainHttp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_e2e_floor PORT TARGETS FOLDER\n");
        return 2;
    }
    PlainHttp http(std::atoi(argv[1]));
    std::ifstream targets(argv[2]);
    const std::string folder = argv[3];
    std::string target;
    std::string body;
    int index = 0;
    while (std::getline(targets, target)) {
        if (!http.get(target, body)) {
            std::fprintf(stderr, "bench_e2e_floor: %s failed\n", target.c_str());
            return 1;
        }
        const std::string name = folder + '/' + std::to_string(++index) + ".csv";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size()))
            return 1;
        ::close(fd);
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::syncfs(dir) != 0)
        return 1;
    ::close(dir);
    return 0;
}
