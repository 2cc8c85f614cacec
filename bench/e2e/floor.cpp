// The yardstick of the end-to-end benchmark: the least any program can do for the same job. For
// each code it fetches the Tiingo CSV answer over one kept-alive connection, turns every data line
// into the line the program writes in the "MetaStock ASCII 7 columns" layout
// (CODE,YYYYMMDD,adjOpen,adjHigh,adjLow,adjClose,adjVolume and CR LF; the header is skipped) in one
// pass over the answer's bytes, writes the result to FOLDER/CODE.txt, and at the end syncs that
// file system once. With CONNECTIONS (1 unless given), that many threads do this side by side, each
// over a connection of its own, taking the next code as they finish one.
//   bench_e2e_floor PORT TARGETS FOLDER [CONNECTIONS]
// TARGETS holds one "CODE TARGET" a line, TARGET being the request ("/path?query").
#include "PlainHttp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {
// Tiingo's columns: date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,...
constexpr int Date = 0;
constexpr int Used = 11;                   // the columns up to adjVolume; a line with fewer is no data line
constexpr int Order[] = {9, 7, 8, 6, 10};  // adjOpen, adjHigh, adjLow, adjClose, adjVolume

struct Field {
    const char* begin;
    const char* end;
};

// The 7-column lines of one answer, in a buffer that only grows and serves every answer.
class Converter {
public:
    // Converts `answer` for `code`; the result is data()[0, size()).
    void convert(const std::string& code, const std::string& answer)
    {
        m_used = 0;
        const char* p = answer.data();
        const char* const end = p + answer.size();
        const char* headerEnd = static_cast<const char*>(std::memchr(p, '\n', answer.size()));
        p = headerEnd ? headerEnd + 1 : end;
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!eol)
                eol = end;
            line(code, p, eol);
            p = eol + 1;
        }
    }
    const char* data() const { return m_buffer.data(); }
    size_t size() const { return m_used; }

private:
    void line(const std::string& code, const char* p, const char* eol)
    {
        Field f[Used];
        int n = 0;
        while (n < Used) {
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(eol - p)));
            f[n++] = {p, comma ? comma : eol};
            if (!comma)
                break;
            p = comma + 1;
        }
        if (n < Used)
            return;
        // The output line is never longer than the code, a comma, the input line and CR LF.
        const size_t most = code.size() + static_cast<size_t>(eol - f[0].begin) + 3;
        if (m_buffer.size() < m_used + most)
            m_buffer.resize(std::max(2 * m_buffer.size(), m_used + most));
        char* w = m_buffer.data() + m_used;
        std::memcpy(w, code.data(), code.size());
        w += code.size();
        *w++ = ',';
        for (const char* d = f[Date].begin; d < f[Date].end; ++d)
            if (*d != '-')
                *w++ = *d;
        for (const int column : Order) {
            *w++ = ',';
            const size_t length = static_cast<size_t>(f[column].end - f[column].begin);
            std::memcpy(w, f[column].begin, length);
            w += length;
        }
        *w++ = '\r';
        *w++ = '\n';
        m_used = static_cast<size_t>(w - m_buffer.data());
    }

    std::string m_buffer;
    size_t m_used = 0;
};

bool WriteFile(const std::string& name, const char* data, size_t size)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && written;
}

// Fetches, converts and writes the codes of `lines` from `next` on, one at a time over one
// connection; 0, or the exit code of the first failure.
int FetchConvertWrite(int port, const std::vector<std::string>& lines, std::atomic_size_t& next,
                      const std::string& folder)
{
    PlainHttp http(port);
    std::string body;
    Converter converter;
    for (size_t i = next++; i < lines.size(); i = next++) {
        const std::string& line = lines[i];
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            std::fprintf(stderr, "bench_e2e_floor: \"%s\" is no \"CODE TARGET\"\n", line.c_str());
            return 2;
        }
        const std::string code = line.substr(0, space);
        if (!http.get(line.substr(space + 1), body)) {
            std::fprintf(stderr, "bench_e2e_floor: %s failed\n", line.c_str());
            return 1;
        }
        converter.convert(code, body);
        if (!WriteFile(folder + '/' + code + ".txt", converter.data(), converter.size())) {
            std::fprintf(stderr, "bench_e2e_floor: cannot write %s.txt\n", code.c_str());
            return 1;
        }
    }
    return 0;
}
}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bench_e2e_floor PORT TARGETS FOLDER [CONNECTIONS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    std::ifstream targets(argv[2]);
    const std::string folder = argv[3];
    const int connections = argc == 5 ? std::max(1, std::atoi(argv[4])) : 1;
    std::vector<std::string> lines;
    for (std::string line; std::getline(targets, line);)
        lines.push_back(line);
    std::atomic_size_t next = 0;
    std::vector<int> results(static_cast<size_t>(connections), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t)
        threads.emplace_back(
            [&, t] { results[static_cast<size_t>(t)] = FetchConvertWrite(port, lines, next, folder); });
    for (std::thread& thread : threads)
        thread.join();
    for (const int result : results)
        if (result != 0)
            return result;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::syncfs(dir) != 0)
        return 1;
    ::close(dir);
    return 0;
}
