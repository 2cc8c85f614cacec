#include "platform/SecretInput.h"

#include <iostream>
#include <string>

// Without a way to silence the terminal the line is read as it comes; piped input is the same.
QString ReadSecretLine(const QString&)
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}
