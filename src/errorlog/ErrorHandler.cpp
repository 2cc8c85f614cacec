/*
 * Writes error-log entries and tells the user about them. Handle joins the error lines
 * (ErrorLines) with the run's state and settings (AddGeneralInfo, GetSettingsForLog) and appends
 * the entry to the log. Then, once per location and error number, it reports an unwritten entry,
 * prints one line when nothing is interactive, or shows a notice and offers to mail the entry. The
 * error text is masked and the settings have their keys removed before they join the entry.
 * CleanUpErrorLog moves the log into a single old copy.
 */
#include "errorlog/ErrorHandler.h"
#include "help/HelpPages.h"

#include "files/DiskRW.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "messages/ErrorSink.h"
#include "messages/HeadlessDialogs.h"
#include "messages/SecretMasking.h"
#include "messages/ShownText.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"
#include "state/Version.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QUrl>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString Separator = QStringLiteral("--- ---");

QString ErrorLines(const AppState& state, const AppError& error, const QString& location, int iPos,
                   const QString& extra)
{
    // SignPosition pads a non-negative step with a blank, so "iPos =  30" lines up with "iPos =
    // -1".
    QString lines = QStringLiteral("Sub-procedure: ") + location + CrLf + QStringLiteral("Error: ")
                    + QString::number(error.number) + QStringLiteral("; ") + MaskKeys(state, error.description) + CrLf
                    + QStringLiteral("iPos = ") + SignPosition(iPos);
    if (!extra.isEmpty())
        lines += CrLf + MaskKeys(state, extra);
    return lines;
}

QString SourceLine(const AppState& s)
{
    // A source that was chosen only on the command line is logged as unknown, not by name.
    const SourceRecord* source = SelectedSource(s);
    if (!source || ChosenOnlyOnCommandLine(*source))
        return QStringLiteral("Source=unknown");
    return QStringLiteral("Source = ") + QLatin1String(source->name);
}

}  // namespace

ErrorHandler::ErrorHandler(AppState& state) : m_state(state) {}

ErrorLogView ErrorHandler::StateView() const
{
    ErrorLogView v;
    v.today = m_state.bVandaag;
    v.historic = m_state.bHist;
    v.startYear = m_state.sYearStart;
    v.startMonth = m_state.sMonthStart;
    v.startDay = m_state.sDayStart;
    v.endYear = m_state.sYearEnd;
    v.endMonth = m_state.sMonthEnd;
    v.endDay = m_state.sDayEnd;
    v.completeList = m_state.bList;
    v.listCount = static_cast<int>(m_state.aCodes.size());
    v.fundText = m_state.sFund;
    return v;
}

QString ErrorHandler::AddGeneralInfo(const QString& errorLines) const
{
    const QDateTime now = Clock::now();
    // A view callback, when set, supplies the run's settings for the entry; otherwise they are
    // read from AppState.
    const ErrorLogView v = view ? view() : StateView();
    QString entry;
    entry += QString(40, u'=') + CrLf;
    entry += QLocale::system().toString(now.date(), QLocale::LongFormat) + CrLf;
    entry += errorLines + CrLf;
    entry += Separator + CrLf;
    entry +=
        Version::ExecutableName + QStringLiteral("  release: ") + Version::Number() + u' ' + Version::Comments + CrLf;
    entry += m_state.sWindowsVersion + CrLf;
    entry += Separator + CrLf;
    entry += QStringLiteral("Today=") + (v.today ? u'1' : u'0') + CrLf;
    entry += QStringLiteral("Historic=") + (v.historic ? u'1' : u'0') + CrLf;
    if (v.historic) {
        entry += QStringLiteral("Start=") + v.startYear + u'-' + v.startMonth + u'-' + v.startDay + CrLf;
        entry += QStringLiteral("End =") + v.endYear + u'-' + v.endMonth + u'-' + v.endDay + CrLf;
    }
    entry += Separator + CrLf;
    if (v.completeList)
        entry +=
            QStringLiteral("Downloading complete list with ") + SignPosition(v.listCount) + QStringLiteral(" items.");
    else
        entry += QStringLiteral("Downloading one fund: ") + v.fundText;
    entry += CrLf + SourceLine(m_state) + CrLf;
    entry += Separator + CrLf;
    entry += QStringLiteral("Command line = ") + (m_state.bCmdLine ? QStringLiteral("True") : QStringLiteral("False"))
             + CrLf + CrLf;
    entry += GetSettingsForLog(m_state);
    QCoreApplication::processEvents();
    return entry;
}

void ErrorHandler::Handle(const AppError& error, const QString& location, int iPos, const QString& extra)
{
    // Guards against re-entry. An error reported while this entry is being written only keeps its
    // description, and TellUnwrittenEntry quotes that description as the reason the log failed.
    if (m_writing) {
        // The log itself cannot be written; this is why.
        m_logFailure = OneLine(MaskKeys(m_state, error.description));
        return;
    }
    m_writing = true;
    m_logFailure.clear();
    const QString lines = ErrorLines(m_state, error, location, iPos, extra);
    // The one writer of the log: an error text may quote a server, its control characters not.
    const QString entry = ShownText(AddGeneralInfo(lines));
    const bool written = WriteFileToDisk(ErrorLogPath(m_state), WriteMode::Append, entry);
    m_writing = false;
    // Notices come once per location and error number. The entry itself is appended every time,
    // because the write happens before this check.
    const QString kind = location + u'|' + QString::number(error.number);
    if (m_told.contains(kind))
        return;
    m_told.insert(kind);

    // A failed write is reported even without a display, since TellUnwrittenEntry always prints a
    // line.
    if (!written) {
        TellUnwrittenEntry(error, location, iPos, extra, lines);
        return;
    }
    if (!dialogs().interactive()) {
        // Nobody is there to read a notice or answer the mail question: one line says what
        // failed and where the whole entry is. No mail program is opened without a display.
        PrintErrorLine(location, iPos,
                       OneLine(MaskKeys(m_state, error.description)) + QStringLiteral("; see ")
                           + ErrorLogPath(m_state));
        return;
    }
    ShowNotification(ErrorWrittenText(m_state), true, true, m_state.text(TextId::OpenLogFolder), false);
    // Only an answer of button 1 opens a mail, and that mail holds the whole entry as written to
    // the log.
    int defaultBtn = 1;
    const MsgBoxResult answer = MsgCstm(m_state.text(TextId::MailError), m_state.text(TextId::MailErrorTitle), 4,
                                        defaultBtn, false, {m_state.text(TextId::Yes), m_state.text(TextId::No)});
    if (answer.clicked == 1)
        MailError(m_state, entry);
}

void ErrorHandler::TellUnwrittenEntry(const AppError& error, const QString& location, int iPos, const QString& extra,
                                      const QString& lines) const
{
    // The entry is not lost without a word: the error itself goes to the user, with why the log
    // could not take it.
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    const QString cannot = (dutch ? QStringLiteral("het foutenlogboek %1 kan niet worden geschreven (%2)")
                                  : QStringLiteral("the error log %1 cannot be written (%2)"))
                               .arg(ErrorLogPath(m_state), m_logFailure);
    QString description = OneLine(MaskKeys(m_state, error.description));
    if (!extra.isEmpty())
        description += QStringLiteral(" (") + OneLine(MaskKeys(m_state, extra)) + u')';
    PrintErrorLine(location, iPos, description + QStringLiteral("; ") + cannot);
    if (dialogs().interactive())
        ShowNotification(cannot.left(1).toUpper() + cannot.mid(1) + u':' + CrLf + CrLf + lines);
}

QString GetSettingsForLog(const AppState& state)
{
    QString settings;
    ReadUserFile(state.sSettingsPath, settings);
    // RemoveApiKeys runs over the banner and settings together, so the settings text enters the
    // log with its API keys removed.
    return RemoveApiKeys(QStringLiteral("= = = = = = = S = E = T = T = I = N = G = S = = = = = = =") + CrLf + settings);
}

QString SignPosition(qint64 number)
{
    // A non-negative number gets a leading blank where a minus sign would stand: 5 gives " 5", and
    // -5 gives "-5".
    return number < 0 ? QString::number(number) : u' ' + QString::number(number);
}

QString ErrorLogPath(const AppState& state)
{
    // The folder is joined without a separator, so sDocumentsFolder must already end with one.
    return state.sDocumentsFolder + QStringLiteral("PricegleanerError.log");
}

void CleanUpErrorLog(const AppState& state)
{
    ErrorScope err(QStringLiteral("frmPricegleaner.CleanUpErrorLog"));
    const QString log = ErrorLogPath(state);
    const QString old = state.sDocumentsFolder + QStringLiteral("PricegleanerError-Old.log");
    const QString misnamed = state.sDocumentsFolder + QStringLiteral("ErrorPricegleaner.log");
    if (QFile::exists(log)) {
        err.step(10);
        // Copy beside the old copy first, then swap it in: the previous log is never lost halfway.
        const QString fresh = old + QStringLiteral(".new");
        // A leftover ".new" file is cleared first, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(fresh);
        // QFile::rename also refuses an existing target, so the old copy is removed before the
        // swap.
        if (!QFile::copy(log, fresh) || (QFile::exists(old) && !QFile::remove(old)) || !QFile::rename(fresh, old)) {
            err.fail(AppError::PathAccess(old));
            return;
        }
        err.step(20);
        if (!QFile::remove(log)) {
            err.fail(AppError::PathAccess(log));
            return;
        }
    }
    err.step(30);
    // A log named ErrorPricegleaner.log is only deleted; it is not kept as the old copy.
    if (QFile::exists(misnamed)) {
        err.step(40);
        if (!QFile::remove(misnamed))
            err.fail(AppError::PathAccess(misnamed));
    }
}

QString MailErrorUrl(const QString& taal, const QString& entry)
{
    const bool dutch = taal == QStringLiteral("Nederlands");
    // Two encoded CR LF pairs, which make a blank line in the mail body.
    const QString lineBreaks = QStringLiteral("%0D%0A%0D%0A");
    const QString subject = (dutch ? QStringLiteral("&subject=Foutmelding in Pricegleaner ")
                                   : QStringLiteral("&subject=Error in Pricegleaner "))
                            + Version::Number();
    const QString body = QStringLiteral("&body=") + (dutch ? QStringLiteral("Hallo ") : QStringLiteral("Hi "))
                         + Vendor::SupportContactFirstName + u',' + lineBreaks
                         + (dutch ? QStringLiteral("Er is een fout in Pricegleaner opgetreden. Dit is de melding:")
                                  : QStringLiteral("An error occurred in Pricegleaner. This is the error:"))
                         + lineBreaks;
    // Every line break becomes %0D%0A; the rest of the entry is escaped too, so that a "#" or "&"
    // in the settings cannot cut the body short.
    const QString text = QString::fromLatin1(QUrl::toPercentEncoding(entry));
    return QStringLiteral("mailto:") + Vendor::SupportMail + u'?' + subject + body + text;
}

void MailError(const AppState& state, const QString& entry)
{
    OpenOrTell(state.strTaal, QUrl(MailErrorUrl(state.strTaal, entry), QUrl::StrictMode));
}
