#include "messages/SecretMasking.h"

#include <QRegularExpression>

namespace {
const QString Mask = QStringLiteral("********");

// Where the first secret of a line begins: an "API Key" name (any letter case) or the proxy
// "Password=". A settings text without line ends is one line, so the name can stand anywhere in it.
qsizetype SecretNameAt(const QString& line)
{
    const qsizetype key = line.indexOf(QStringLiteral("API Key"), 0, Qt::CaseInsensitive);
    const qsizetype password = line.indexOf(QStringLiteral("Password="));
    if (key < 0)
        return password;
    return password < 0 ? key : std::min(key, password);
}

// The length of the line that begins at start, without its end (CR LF, CR alone or LF alone).
qsizetype LineContentEnd(const QString& text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return end;
}
}  // namespace

QString RemoveApiKeys(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype contentEnd = LineContentEnd(text, start);
        QString line = text.mid(start, contentEnd - start);
        const qsizetype name = SecretNameAt(line);
        const qsizetype eq = name < 0 ? -1 : line.indexOf(u'=', name);
        // Everything after the secret's "=" to the line end is masked, so a one-line text
        // holding several settings never shows a later key either.
        if (eq >= 0 && eq + 1 < line.size())
            line = line.left(eq + 1) + Mask;
        result += line;
        qsizetype next = contentEnd;
        if (next < text.size() && text[next] == u'\r')
            ++next;
        if (next < text.size() && text[next] == u'\n')
            ++next;
        result += QStringView(text).mid(contentEnd, next - contentEnd);
        start = next;
    }
    return result;
}

QString MaskUrlSecrets(const QString& text)
{
    static const QRegularExpression secret(
        QStringLiteral("([?&](?:token|apikey|api_token|access_key|api_key)=)[^&\\s\"'#]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(secret, QStringLiteral("\\1") + Mask);
    return masked;
}
