#include "messages/SecretMasking.h"

#include "state/AppState.h"
#include "state/Sources.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {
const QString Mask = QStringLiteral("********");
// The query items of the sources' requests that carry a key.
const QString SecretItems = QStringLiteral("token|apikey|api_token|access_key|api_key");

// A hexadecimal digit in either letter case.
QString HexDigitPattern(int value)
{
    const QChar digit = QStringLiteral("0123456789ABCDEF")[value];
    return value < 10 ? QString(digit) : QStringLiteral("[%1%2]").arg(digit, digit.toLower());
}

// What finds `secret` as it is or percent-encoded in any part: each character either as itself or
// as its UTF-8 bytes "%XX"; a blank also as "+".
QString AnyEncodingPattern(const QString& secret)
{
    QString pattern;
    for (const char32_t codePoint : secret.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        pattern += QStringLiteral("(?:") + QRegularExpression::escape(character);
        pattern += u'|';
        for (const char byte : character.toUtf8())
            pattern += u'%' + HexDigitPattern((byte >> 4) & 0xF) + HexDigitPattern(byte & 0xF);
        if (codePoint == U' ')
            pattern += QStringLiteral("|\\+");
        pattern += u')';
    }
    return pattern;
}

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
    static const QRegularExpression secret(QStringLiteral("([?&](?:") + SecretItems + QStringLiteral(")=)[^&\\s\"'#]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(secret, QStringLiteral("\\1") + Mask);
    return masked;
}

QString MaskSecrets(const QString& text, const QStringList& secrets)
{
    QStringList values = secrets;
    values.removeAll(QString());
    if (values.isEmpty())
        return MaskUrlSecrets(text);
    // The longest first, so that a secret holding another is masked whole.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList patterns;
    for (const QString& value : std::as_const(values))
        patterns << AnyEncodingPattern(value);
    // The values go first: the URL rule alone would stop at a blank or "&" inside one.
    QString masked = text;
    masked.replace(QRegularExpression(patterns.join(u'|')), Mask);
    return MaskUrlSecrets(masked);
}

QString MaskKeys(const AppState& state, const QString& text)
{
    QStringList keys;
    for (const SourceRecord& source : Sources()) {
        if (source.apiKey)
            keys << state.*source.apiKey;
    }
    return MaskSecrets(text, keys);
}

QStringList UrlSecretValues(const QString& url)
{
    static const QRegularExpression name(QStringLiteral("^(?:") + SecretItems + QStringLiteral(")$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList values;
    for (const auto& [item, value] : QUrlQuery(QUrl(url)).queryItems(QUrl::FullyDecoded)) {
        if (name.match(item).hasMatch())
            values << value;
    }
    return values;
}
