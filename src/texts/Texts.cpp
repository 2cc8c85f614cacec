#include "texts/Texts.h"

#include "state/AppState.h"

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
    const auto t = [&](int i) { return state.texts.value(i); };
    state.sTime2Wait = t(36);
    state.sSeconds = t(37);
    state.sOpenFolder = t(41);
    state.sIncompatibleSortDelim1 = t(57);
    state.sIncompatibleSortDelim2 = t(58);
    state.strNoHelp = t(62);
    state.strDownloadProcessNOK = t(63);
    // The texts name the log by an old name; the notice names the file that is there.
    const auto logNamed = [&](int i) {
        return t(i).replace(QStringLiteral("ErrorPricegleaner.log"), QStringLiteral("PricegleanerError.log"));
    };
    state.strErrorWrittenDesktop = logNamed(84);
    state.strErrorWritten =
        state.bLogsOnDesktop ? state.strErrorWrittenDesktop : InDocumentsFolder(logNamed(74), state);
    state.strSavingDataNOK = t(75);
    state.strIncorrectSetting = t(32);
    state.strInsertDiskette = t(35);
    state.sActivityCo = t(80);
    state.sActivityApp = t(87);
    state.sActivityRead = t(88);
    state.sNotDownloadedAnything = t(89);
    state.sInvalidCookie = t(92);
    state.sParmsWritten = t(93);
    state.sMsgRemaining = t(98);
    state.sMsgUsed = t(101);
    state.sYes = t(256);
    state.sNo = t(257);
    state.sXtoday = t(259);
    state.sMailError = t(260);
    state.sMailErrorCaption = t(261);
}
