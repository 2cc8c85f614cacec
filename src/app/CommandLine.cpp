/*
 * Turns the program's arguments into the settings of a download run. GetSetcommandLineParms splits
 * the joined line at each "/" into aCmdParts, and ValidCommandLine sets bCmdLine from those parts.
 * When the run starts, CalcCmdParms walks the same parts. It sets the mode, dates, list, ticker,
 * source and request count in the state, and calls the hooks so the window follows. The remaining
 * functions build the help text and Parameters.txt from the download lists found in the list
 * folder.
 */
#include "app/CommandLine.h"

#include "files/DiskRW.h"
#include "lists/ListFiles.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
// The n-th comma-separated field (from 0) without surrounding blanks.
QString Field(const QString& part, int n)
{
    return part.section(u',', n, n).trimmed();
}

// "/src,<source>" in the part (lower case), for a source that makes a command line valid.
bool NamesAcceptedSource(const QString& part)
{
    // A substring test, so "src,<name>" counts anywhere in the part; the caller has already
    // lower-cased it.
    return std::ranges::any_of(Sources(), [&](const SourceRecord& source) {
        return source.acceptedOnCommandLine
               && part.contains(QStringLiteral("src,") + QLatin1String(source.commandLineName));
    });
}

void SetDateParts(const QString& part, QString& year, QString& month, QString& day)
{
    // With fewer than two dashes the three fields keep their earlier values; "date1,2024-03-05"
    // gives year "2024", month "03", day "05".
    if (part.count(u'-') < 2)
        return;
    const QString value = Field(part, 1);
    year = value.section(u'-', 0, 0);
    month = value.section(u'-', 1, 1);
    day = value.section(u'-', 2, 2);
}

QString Keyword(const QString& part)
{
    return part.section(u',', 0, 0).trimmed().toLower();
}

// "/conn,N": the requests the run keeps in flight at once, a whole number from 1 to 8.
std::optional<int> RequestsAtOnceAsked(const QString& part)
{
    bool number = false;
    const int asked = Field(part, 1).toInt(&number);
    // A value that is not a number ("conn,x") or lies outside the range ("conn,9") gives no value.
    if (!number || asked < MinRequestsAtOnce || asked > MaxRequestsAtOnce)
        return std::nullopt;
    return asked;
}

// A date range on the command line asks for historical quotes, whatever mode the window was
// left in, unless "/td" or "/yst" says otherwise.
void AskForRange(AppState& state)
{
    // The whole command line is searched, so a "/td" or "/yst" wins wherever it stands, even after
    // the date.
    for (const QString& part : std::as_const(state.aCmdParts)) {
        const QString keyword = Keyword(part);
        if (keyword == QLatin1String("td") || keyword == QLatin1String("yst"))
            return;
    }
    state.bVandaag = false;
    state.bHist = true;
}

void ShowHelp(AppState& state)
{
    ShowNotification(HelpTextForDialog(CommandLineHelp(state.strTaal)), false, false, {}, true);
    // Help replaces the run: clearing bCmdLine keeps any download from starting.
    state.bCmdLine = false;
    state.bHelpShown = true;
}
}  // namespace

void GetSetcommandLineParms(AppState& state, const QString& commandLine)
{
    // An empty line, or one of a single character, is no command line.
    if (commandLine.size() <= 1) {
        state.bCmdLine = false;
        return;
    }
    // The first part is whatever comes before the first "/", usually empty.
    state.aCmdParts = commandLine.split(u'/');
    state.bCmdLine = ValidCommandLine(state.aCmdParts);
}

bool ValidCommandLine(const QStringList& parts)
{
    bool target = false, source = false, day = false, start = false, end = false, special = false;
    bool badRequestsAtOnce = false;
    for (const QString& original : parts) {
        const QString part = original.toLower();
        const auto has = [&](const char* text) { return part.contains(QLatin1String(text)); };
        // The branches are tried in order, so a part counts for one kind only. "lst,A" is a target
        // and is never tested for a source or for "td".
        if (Keyword(part) == QLatin1String("conn"))
            badRequestsAtOnce = badRequestsAtOnce || !RequestsAtOnceAsked(part);
        else if (has("lst,") || has("fnd,") || part.trimmed() == QLatin1String("retry"))
            target = true;
        else if (NamesAcceptedSource(part))
            source = true;
        else if (has("td") || has("yst"))
            day = true;
        else if (has("date1,"))
            start = true;
        else if (has("date2,"))
            end = true;
        else if (const QString bare = part.trimmed();
                 bare == QLatin1String("mkl") || bare == QLatin1String("help") || bare == QLatin1String("?"))
            special = true;
    }
    // For example "/src,<name>/lst,A/td" is valid. A list with only "/date1," needs "/date2," too,
    // and one bad "/conn," spoils any line.
    return !badRequestsAtOnce && (special || (source && target && (day || (start && end))));
}

void CalcCmdParms(AppState& state, const CommandLineHooks& hooks)
{
    ErrorScope err(QStringLiteral("frmPricegleaner.CalcCmdParms"));
    // Starts at 1: part 0 is the text before the first "/".
    for (qsizetype i = 1; i < state.aCmdParts.size(); ++i) {
        // The part's position goes to the error scope, so an error can name the part being
        // evaluated.
        err.step(static_cast<int>(i));
        const QString& part = state.aCmdParts[i];
        const QString keyword = Keyword(part);
        if (keyword == QLatin1String("td")) {
            state.bVandaag = true;
            state.bHist = false;
            state.bYesterday = false;
        } else if (keyword == QLatin1String("yst")) {
            state.bHist = true;
            state.bVandaag = false;
            state.bYesterday = true;
        } else if (keyword == QLatin1String("date1")) {
            SetDateParts(part, state.sYearStart, state.sMonthStart, state.sDayStart);
            AskForRange(state);
        } else if (keyword == QLatin1String("date2")) {
            SetDateParts(part, state.sYearEnd, state.sMonthEnd, state.sDayEnd);
            AskForRange(state);
        } else if (keyword == QLatin1String("lst")) {
            state.bList = true;
            state.bSkipReadingDlList = true;
            // "/lst" without a name only switches to the whole list. An unknown name, or no hook
            // to select it, clears bCmdLine, which stops the unattended run.
            if (part.contains(u',')) {
                state.sDList = Field(part, 1);
                state.bCmdLine = hooks.selectList ? hooks.selectList(state.sDList) : false;
            }
        } else if (keyword == QLatin1String("fnd")) {
            state.bList = false;
            // Needs both a code and a name: "fnd,abc,Fund" gives sFund "ABC,FUND".
            if (part.count(u',') >= 2) {
                state.sFund = (Field(part, 1) + u',' + Field(part, 2)).toUpper();
                if (hooks.selectFund)
                    hooks.selectFund(state.sFund);
            }
        } else if (keyword == QLatin1String("src")) {
            // Any other word, or none, changes nothing.
            if (const auto source = SourceFromCommandLineName(Field(part, 1).toLower()))
                state.source = source;
        } else if (keyword == QLatin1String("conn")) {
            // For this run alone: the settings file keeps its own value.
            if (const auto asked = RequestsAtOnceAsked(part))
                state.iRequestsAtOnceSetting = *asked;
        } else if (keyword == QLatin1String("retry")) {
            state.bRetryFailed = true;
        } else if (keyword == QLatin1String("mkl")) {
            if (WriteParametersFile(state)) {
                ShowNotification(state.text(TextId::ParametersWritten), true);
            }
            // Writing the file replaces the run, whether or not the write succeeded.
            state.bCmdLine = false;
        } else if (keyword == QLatin1String("help") || keyword == QLatin1String("?")) {
            ShowHelp(state);
        }
    }
    // Called once, after every part has been applied.
    if (hooks.showState)
        hooks.showState();
}

QString HelpTextForDialog(const QString& help)
{
    // Drops the last line: the one that introduces the list names in the parameter file.
    const qsizetype lastBreak = help.lastIndexOf(QStringLiteral("\r\n"), help.size() - 4);
    QString text = lastBreak >= 0 ? help.left(lastBreak) : help;
    // Built once and shared by every call.
    static const QRegularExpression blanks(QStringLiteral(" {3,}"));
    text.replace(blanks, QStringLiteral("  "));
    return text;
}

QStringList DownloadListNames(const AppState& state)
{
    return DownloadListNamesIn(state.sDownloadListPath);
}

QStringList DownloadListNamesIn(const QString& folder)
{
    return ShownListNames(QDir(folder).entryList({QStringLiteral("*List.csv")}, QDir::Files));
}

QString HelpWithListNames(const QString& help, const QStringList& names)
{
    QStringList lines = help.split(QStringLiteral("\r\n"));
    if (names.isEmpty()) {
        // No list to name: the heading goes, and the blank line before it.
        lines.removeLast();
        while (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
    }
    for (const QString& name : names)
        lines.append(QStringLiteral("/lst,") + name);
    return lines.join(QStringLiteral("\r\n"));
}

bool WriteParametersFile(const AppState& state)
{
    QStringList lines;
    for (const QString& name : DownloadListNames(state))
        lines.append(QStringLiteral("/lst,") + name);
    // Without any list a bare "/lst," line is still written for the user to complete.
    if (lines.isEmpty())
        lines.append(QStringLiteral("/lst,"));
    // The help and the "/lst," lines are joined by a single line break.
    return WriteFileToDisk(state.sDocumentsFolder + QStringLiteral("Parameters.txt"), WriteMode::Output,
                           CommandLineHelp(state.strTaal) + QStringLiteral("\r\n")
                               + lines.join(QStringLiteral("\r\n")));
}
