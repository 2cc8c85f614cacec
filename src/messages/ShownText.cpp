#include "messages/ShownText.h"

#include <cstdio>

namespace {
constexpr char16_t Replacement = u'\uFFFD';

bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Each control character but tab as U+FFFD; CR and LF kept, or as blanks for one line.
QString Replaced(QString text, bool oneLine)
{
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\r' || unit == u'\n') {
            if (oneLine)
                c = u' ';
        } else if (IsControl(unit) && unit != u'\t') {
            c = Replacement;
        }
    }
    return text;
}
}  // namespace

QString ShownText(const QString& text)
{
    return Replaced(text, false);
}

QString ShownLine(const QString& text)
{
    return Replaced(text, true);
}

void PrintShownLine(const QString& line)
{
    const QByteArray bytes = ShownLine(line).toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
