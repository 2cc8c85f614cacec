#include "PlainHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

PlainHttp::PlainHttp(int port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    const int on = 1;
    if (m_fd >= 0)
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

PlainHttp::~PlainHttp()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PlainHttp::fill()
{
    char chunk[1 << 16];
    const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

bool PlainHttp::get(const std::string& target, std::string& body)
{
    if (m_fd < 0)
        return false;
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
    if (::write(m_fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return false;
    size_t headerEnd;
    while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
        if (!fill())
            return false;
    const char* const name = "\r\nContent-Length:";
    const size_t at = m_buffer.find(name);
    if (at == std::string::npos || at > headerEnd)
        return false;
    const size_t length = std::strtoul(m_buffer.c_str() + at + std::strlen(name), nullptr, 10);
    const size_t bodyStart = headerEnd + 4;
    while (m_buffer.size() < bodyStart + length)
        if (!fill())
            return false;
    body.assign(m_buffer, bodyStart, length);
    m_buffer.erase(0, bodyStart + length);
    return true;
}
