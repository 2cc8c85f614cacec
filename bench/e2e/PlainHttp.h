#pragma once

#include <string>

// A blocking HTTP/1.1 client on one kept-alive connection to 127.0.0.1, as plain as a fetch gets:
// no proxy, no redirects, no chunked answers (the fake provider always sends Content-Length).
class PlainHttp {
public:
    explicit PlainHttp(int port);
    ~PlainHttp();
    PlainHttp(const PlainHttp&) = delete;
    PlainHttp& operator=(const PlainHttp&) = delete;

    bool connected() const { return m_fd >= 0; }
    // GETs `target` ("/path?query"); the body in `body`. False when the connection failed.
    bool get(const std::string& target, std::string& body);

private:
    bool fill();  // reads more bytes into m_buffer

    int m_fd = -1;
    std::string m_buffer;
};
