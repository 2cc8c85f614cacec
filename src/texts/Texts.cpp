#include "texts/Texts.h"

#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QDir>
#include <QFile>

namespace {
QString Resource(const QString& name)
{
    QFile file(QStringLiteral(":/texts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("interface text resource %s is missing from the build", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

bool IsDutch(const QString& taal)
{
    return taal == QStringLiteral("Nederlands");
}
}  // namespace

QString LoadTexts(const QString& taal)
{
    return Resource(IsDutch(taal) ? QStringLiteral("Nederlands.txt") : QStringLiteral("English.txt"));
}

QStringList TextTable(const QString& taal)
{
    return LoadTexts(taal).split(QStringLiteral("\r\n"));
}

QString DefaultLanguage(const QLocale& locale)
{
    const bool dutch = locale.language() == QLocale::Dutch
                       && (locale.territory() == QLocale::Netherlands || locale.territory() == QLocale::Belgium);
    return dutch ? QStringLiteral("Nederlands") : QStringLiteral("English");
}

QString CommandLineHelp(const QString& taal)
{
    return Resource(IsDutch(taal) ? QStringLiteral("CommandLineHelp-Nederlands.txt")
                                  : QStringLiteral("CommandLineHelp-English.txt"));
}

namespace {
// The texts name the documents folder as it was called elsewhere, one with a quote left open; the
// notice names the folder the log is in, once it is known.
QString InDocumentsFolder(QString text, const AppState& state)
{
    if (state.sDocumentsFolder.isEmpty())
        return text;
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(state.sDocumentsFolder));
    return text.replace(QStringLiteral("'My Documents"), folder).replace(QStringLiteral("'Mijn Documenten'"), folder);
}
}  // namespace

void ApplyLanguageTexts(AppState& state, const QString& taal)
{
    state.texts = TextTable(taal);
}

QString ErrorWrittenText(const AppState& state)
{
    // The texts name the log by an old name; the notice names the file that is there.
    QString text = state.text(state.bLogsOnDesktop ? TextId::ErrorLogOnDesktop : TextId::ErrorLogInDocuments);
    text.replace(QStringLiteral("ErrorPricegleaner.log"), QStringLiteral("PricegleanerError.log"));
    return state.bLogsOnDesktop ? text : InDocumentsFolder(text, state);
}
