#include "messages/SecretMasking.h"

#include <QRegularExpression>

namespace {
const QString Mask = QStringLiteral("********");

bool IsSecretLine(const QString& line)
{
    return line.contains(QStringLiteral("API Key"), Qt::CaseInsensitive)
           || line.startsWith(QStringLiteral("Password="));
}
}  // namespace

QString RemoveApiKeys(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end + 1;
        QString line = text.mid(start, end - start);
        start = end;

        qsizetype contentEnd = line.size();
        while (contentEnd > 0 && (line[contentEnd - 1] == u'\n' || line[contentEnd - 1] == u'\r'))
            --contentEnd;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && eq + 1 < contentEnd && IsSecretLine(line.left(eq + 1)))
            line = line.left(eq + 1) + Mask + line.mid(contentEnd);
        result += line;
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
