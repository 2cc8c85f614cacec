#include "platform/SecretInput.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {
// Turns the terminal's echo off for as long as it lives, and back on whatever happens.
class EchoOff {
public:
    EchoOff() : m_saved(), m_active(tcgetattr(STDIN_FILENO, &m_saved) == 0)
    {
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios m_saved;
    bool m_active;
};

std::string ReadLine()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}
}  // namespace

QString ReadSecretLine(const QString& prompt)
{
    std::string line;
    if (isatty(STDIN_FILENO)) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        {
            const EchoOff quiet;
            line = ReadLine();
        }
        // The Return typed was not echoed either.
        std::fputc('\n', stderr);
    } else {
        line = ReadLine();
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}
