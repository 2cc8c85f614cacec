#include "download/DownloadLoop.h"

#include "download/AheadRequests.h"
#include "download/CodeDownload.h"
#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "download/ManyCodeDownload.h"
#include "download/RequestUrls.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "messages/RunView.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/RunOutcome.h"
#include "state/Sources.h"
#include "texts/TextIds.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {
const QString CrLf = QStringLiteral("\r\n");
constexpr int NameRetryMs = 50;
constexpr int NameGiveUpMs = 5000;

void ShowOk(const QString& prompt)
{
    int defaultBtn = 0;
    MsgCstm(prompt, QString(), 1, defaultBtn, false, {QStringLiteral("OK")});
}

// The credits left behind the colon of the header line (which keeps only that value from then
// on), or the valid answers counted.
void ShowQuotaLine(AppState& state, RunView& view)
{
    const SourceRecord* source = SelectedSource(state);
    if (!source)
        return;
    const SourceQuota& quota = source->quota;
    if (quota.remaining) {
        QString& value = state.*quota.remaining;
        if (value.contains(u':')) {
            value = value.section(u':', 1);
            if (quota.trimmed)
                value = value.trimmed();
            view.SetQuotaLine(state.text(TextId::QuotaRemaining) + value + u')');
        }
    } else if (quota.used) {
        view.SetQuotaLine(state.text(TextId::QuotaUsed) + QString::number(state.*quota.used)
                          + state.text(TextId::ThisSession));
    }
}

QString TimeName(const QDate& date, const QTime& time, bool padded)
{
    const QString day = date.toString(QStringLiteral("yyyyMMdd_"));
    if (padded)
        return day + time.toString(QStringLiteral("HH;mm;ss"));
    QString name = day + time.toString(QStringLiteral("H;m;s"));
    return name.remove(u' ');
}
}  // namespace

bool GetFileName_yymmdd(int day, int month, int year, const QString& folder, QString& fileName)
{
    ErrorScope err(QStringLiteral("MainBas.GetFileName_yymmdd"));
    err.step(10);
    const QDate date(year, month, day);
    if (!date.isValid() || !QFileInfo(folder).isDir())
        return err.fail(AppError::PathAccess(folder));
    QString name = TimeName(date, Clock::now().time(), true);
    err.step(20);
    const QDeadlineTimer giveUp(NameGiveUpMs);
    while (QFileInfo::exists(folder + name + QStringLiteral(".csv"))) {
        if (giveUp.hasExpired())
            return err.fail(AppError::PathAccess(folder + name + QStringLiteral(".csv")));
        QThread::msleep(NameRetryMs);
        name = TimeName(date, Clock::now().time(), false);
    }
    fileName = name + QStringLiteral(".csv");
    return true;
}

bool IsDownloadFileName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}_\\d{1,2};\\d{1,2};\\d{1,2}\\.csv$"));
    return pattern.match(name).hasMatch();
}

bool CreateDownloadFile(const AppState& state, QString& fullPath)
{
    const QDate today = Clock::today();
    QString name;
    if (!GetFileName_yymmdd(today.day(), today.month(), today.year(), state.strTempPad, name)) {
        ShowNotification(state.text(TextId::FilesNotCreated));
        return false;
    }
    fullPath = state.strTempPad + name;
    return true;
}

QString PrepareStorageFolder(const AppState& state)
{
    QString folder = state.strOpslagPad;
    if (state.bSavePerDir && !(state.bCmdLine && !state.bList))
        folder += state.cboDownloadListText.chopped(qMin<qsizetype>(9, state.cboDownloadListText.size()));
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QDir().mkpath(folder);
    return folder;
}

void GetCodeRange(const AppState& state, qsizetype upperBound, qsizetype& first, qsizetype& last)
{
    if (!state.bList) {
        first = state.cboFondsListIndex < 0 ? -1 : state.cboFondsListIndex;
        last = first;
    } else {
        first = 0;
        last = upperBound;
    }
}

void AskSavePartialDownload(AppState& state)
{
    if (!state.bStop)
        return;
    // Stopped by the system (a shutdown, a service manager): nobody is there to answer. What was
    // downloaded is whole and is kept, as the question's default keeps it, so that the run ends
    // like any other, with its files written and the codes not done recorded.
    if (state.bStopSignalled) {
        state.bStop = false;
        return;
    }
    int defaultBtn = 0;
    const MsgBoxResult answer =
        MsgCstm(state.text(TextId::SaveWhatWasDownloaded), state.text(TextId::SaveDownloadTitle), 4, defaultBtn, false,
                {state.text(TextId::Yes), state.text(TextId::No)});
    if (answer.clicked == 1)
        state.bStop = false;
}

namespace {
struct LoopContext {
    AppState& state;
    RunView& view;
    HttpSession& session;
    QFile& file;
    const RunRequests& requests;
    QStringList& downloaded;
    const Pacing& pacing;
    ErrorScope& err;
    AheadRequests& ahead;
    qsizetype first = 0;  // the entries asked for
    qsizetype last = 0;
    int connectionFailure = 0;  // of the codes just before, all failing the same way
    int connectionFailures = 0;
};

// The tag "name,code" of entry i, empty when there is nothing to ask for.
QString TagAt(const RunRequests& requests, qsizetype i)
{
    const QString& entry = requests.entries[i];
    if (!entry.contains(u',') || requests.urls[i].isEmpty())
        return QString();
    return StockTag(entry.section(u',', 1, 1), entry.section(u',', 0, 0));
}

// "12 of 30", in the interface language.
QString CodeOfCodes(const AppState& state, qsizetype n, qsizetype total)
{
    const bool dutch = state.strTaal == QStringLiteral("Nederlands");
    return QString::number(n) + (dutch ? QStringLiteral(" van ") : QStringLiteral(" of ")) + QString::number(total);
}

// What entry i asks for ahead of its turn: nothing when there is no code to ask or it is not valid
// (its turn records it).
std::optional<AheadCode> AheadCodeAt(const RunRequests& requests, qsizetype i)
{
    if (i >= requests.entries.size() || i >= requests.urls.size())
        return std::nullopt;
    const QString tag = TagAt(requests, i);
    if (tag.isEmpty() || !IsAskableCode(tag.section(u',', 1)))
        return std::nullopt;
    QString url = requests.endpoint + requests.urls[i];
    url.remove(u' ');
    return AheadCode{url, tag};
}

// The activity line: the code under way, "12 of 30".
void ShowCodeOfCodes(LoopContext& c, qsizetype shown, const QString& tag)
{
    c.view.SetActivity(c.state.text(TextId::Downloading) + u' ' + CodeOfCodes(c.state, shown, c.last - c.first + 1)
                       + QStringLiteral("  -  ") + tag);
}

// The activity line while entry i has its turn: the code asked; with several asked at once, the
// answers there so far.
void ShowActivity(LoopContext& c, qsizetype i, const QString& tag)
{
    ShowCodeOfCodes(c, c.state.iRequestsAtOnce > 1 ? i - c.first + c.ahead.finishedFrom(i) : i - c.first + 1, tag);
}

// Why the codes after a Stop were not asked: the Stop button, or the system's signal to stop.
QString StoppedReason(const AppState& state)
{
    return state.bStopSignalled ? QStringLiteral("stopped by a signal") : QStringLiteral("stopped by the user");
}

// Whether the codes after this answer can still be asked: not after the provider said no more or
// its rate limit did not lift, nor when a few codes in a row could not reach it at all.
bool GoOnAsking(LoopContext& c, const CodeAnswer& answer)
{
    if (answer.stopAsking)
        return false;
    if (answer.connectionFailure == 0 || answer.connectionFailure != c.connectionFailure)
        c.connectionFailures = 0;
    c.connectionFailure = answer.connectionFailure;
    if (answer.connectionFailure != 0)
        ++c.connectionFailures;
    return c.connectionFailures < c.pacing.connectionFailures;
}

// Downloads the code at index i. False when the codes after it are not to be asked.
bool AskForCode(LoopContext& c, qsizetype i, QString& stopReason)
{
    AppState& state = c.state;
    const QString tag = TagAt(c.requests, i);
    if (tag.isEmpty())
        return true;  // no code to ask for
    ++state.outcome.codes;
    if (!IsAskableCode(tag.section(u',', 1))) {
        RecordNotAsked(state, tag, QStringLiteral("code not valid"));
        return true;
    }
    c.err.step(31);
    ShowActivity(c, i, tag);
    c.err.step(34);
    AskedAhead* ahead = c.ahead.find(i);
    if (ahead)
        c.ahead.waitFor(i, c.last, [&c, i, &tag] { ShowActivity(c, i, tag); });
    const CodeAnswer answer =
        DownloadCode(state, c.view, c.session, c.requests.endpoint + c.requests.urls[i], c.file, tag, c.pacing, ahead);
    c.ahead.drop(i);
    if (answer.waitedMinute)
        c.ahead.markWaited();
    if (answer.written)
        c.downloaded << tag;
    ShowQuotaLine(state, c.view);
    c.err.step(60);
    if (answer.fileError || answer.stopped) {
        // Stop was pressed, or the disk refused the download: this code and the rest are recorded,
        // and what is there is offered.
        stopReason = answer.stopped ? StoppedReason(state) : answer.reason;
        RecordNotAsked(state, tag, stopReason);
        state.bStop = true;
        return false;
    }
    if (GoOnAsking(c, answer))
        return true;
    stopReason = answer.reason;
    return false;
}

// A code asked with others in one request, and its entry.
struct GroupCode {
    qsizetype entry;
    QString tag;
};

// The codes of one request from entry i on, up to the codes a request takes; i is left at the last
// entry they span. A code that cannot be asked is recorded as it is passed.
QList<GroupCode> CodesOfRequest(LoopContext& c, qsizetype& i)
{
    QList<GroupCode> group;
    for (;; ++i) {
        if (const QString tag = TagAt(c.requests, i); !tag.isEmpty()) {
            ++c.state.outcome.codes;
            if (IsAskableCode(tag.section(u',', 1)))
                group.append({i, tag});
            else
                RecordNotAsked(c.state, tag, QStringLiteral("code not valid"));
        }
        if (group.size() == c.requests.codesPerRequest || i == c.last)
            return group;
    }
}

// Downloads the codes from entry i on in one request and puts each one's section of the answer into
// the download file in the list's order; i is left at the last entry they span. False when the codes
// after them are not to be asked.
bool AskForManyCodes(LoopContext& c, qsizetype& i, QString& stopReason)
{
    AppState& state = c.state;
    const QList<GroupCode> group = CodesOfRequest(c, i);
    if (group.isEmpty())
        return true;
    QStringList tags;
    QStringList codes;
    for (const GroupCode& code : group) {
        tags << code.tag;
        codes << code.tag.section(u',', 1);
    }
    c.err.step(34);
    ShowCodeOfCodes(c, group.first().entry - c.first + 1, tags.first());
    const ManyCodesAnswer answer = DownloadManyCodes(
        state, c.view, c.session, c.requests.endpoint + ManyCodesUrl(c.requests, codes).remove(u' '), tags, c.pacing);
    ShowQuotaLine(state, c.view);
    c.err.step(60);
    if (answer.request.stopped) {
        stopReason = StoppedReason(state);
        for (const QString& tag : std::as_const(tags))
            RecordNotAsked(state, tag, stopReason);
        state.bStop = true;
        return false;
    }
    if (!answer.sections) {
        if (GoOnAsking(c, answer.request))
            return true;
        stopReason = answer.request.reason;
        return false;
    }
    for (qsizetype k = 0; k < group.size(); ++k) {
        if (k > 0)  // the bar stood at the first code while the request was under way
            c.view.SetProgressValue(static_cast<int>(group[k].entry - c.first));
        ShowCodeOfCodes(c, group[k].entry - c.first + 1, tags[k]);
        const CodeAnswer written = WriteSection(state, c.file, tags[k], *answer.sections);
        if (written.written)
            c.downloaded << tags[k];
        if (written.fileError) {
            // The disk refused the download: this code and the rest are recorded, and what is
            // there is offered.
            stopReason = written.reason;
            for (; k < group.size(); ++k)
                RecordNotAsked(state, tags[k], stopReason);
            state.bStop = true;
            return false;
        }
    }
    return GoOnAsking(c, answer.request);
}

// The codes after `i` that the run did not ask for, each recorded with the reason.
void RecordRestNotAsked(LoopContext& c, qsizetype i, qsizetype last, const QString& reason)
{
    for (++i; i <= last; ++i) {
        if (const QString tag = TagAt(c.requests, i); !tag.isEmpty()) {
            ++c.state.outcome.codes;
            RecordNotAsked(c.state, tag, reason);
        }
    }
}
}  // namespace

DownloadResult GetHistKoersen(AppState& state, RunView& view, HttpSession& session, const RunRequests& requests,
                              const Pacing& pacing)
{
    DownloadResult result;
    if (state.bStop)
        return result;
    ErrorScope err(QStringLiteral("frmPricegleaner.GetHistKoersen"));
    PrepareStorageFolder(state);
    err.step(10);
    // No source, or one that takes no requests.
    if (requests.urls.isEmpty()) {
        err.fail(AppError::OutOfRange(QStringLiteral("no URL list for the selected source")));
        return result;
    }
    err.step(15);
    QString path;
    if (!CreateDownloadFile(state, path)) {
        err.fail(AppError(1001, QStringLiteral("MainBas.GetFileName_yymmdd niet gelukt.")));
        return result;
    }
    result.file.path = path;
    err.step(17);
    qsizetype first = 0;
    qsizetype last = 0;
    GetCodeRange(state, requests.urls.size() - 1, first, last);
    if (first < 0) {
        ShowOk(state.text(TextId::SomethingWentWrong) + CrLf + state.text(TextId::SelectAnItem));
        return result;
    }

    view.SetProgressRange(0, static_cast<int>(last + 2));
    err.step(28);
    QFile file(path);
    // Unbuffered: answers arrive in pieces of a megabyte, and a write the disk refuses fails at
    // once, so the answer can be cut from the file again whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        err.fail(AppError::PathAccess(file.errorString()));
        return result;
    }
    err.step(29);
    session.setCancelFlag(&state.bStop);
    session.paceStarts(StartPacing(state.iRequestsPerMinute, pacing.minuteMs));
    AheadRequests ahead(state, session, state.iRequestsAtOnce,
                        [&requests](qsizetype at) { return AheadCodeAt(requests, at); });
    LoopContext context{state, view,  session, file, requests, result.file.downloaded, pacing, err,
                        ahead, first, last,    0,    0};
    qsizetype i = first;
    for (; i <= last; ++i) {
        view.SetProgressValue(static_cast<int>(first == last ? last / 3 : i - first));
        view.LetEventsRun();
        err.step(30);
        if (i >= requests.entries.size() || i >= requests.urls.size()) {
            ShowOk(QStringLiteral("Something went wrong"));
            session.setCancelFlag(nullptr);
            return result;
        }
        QString stopReason;
        bool goOn = true;
        if (requests.codesPerRequest > 1) {
            goOn = AskForManyCodes(context, i, stopReason);
        } else {
            ahead.fill(i, last);
            goOn = AskForCode(context, i, stopReason);
        }
        err.step(61);
        if (first == last)
            view.SetProgressValue(static_cast<int>(last / 2));
        err.step(64);
        if (!goOn) {
            RecordRestNotAsked(context, i, last, stopReason);
            // The bar shows every code asked, or after Stop the ones done.
            if (!state.bStop)
                i = last + 1;
            break;
        }
        if (state.bStop) {
            RecordRestNotAsked(context, i, last, StoppedReason(state));
            ++i;
            break;
        }
        err.step(70);
    }
    ahead.clear();
    session.setCancelFlag(nullptr);
    err.step(80);
    file.close();
    view.SetActivity(QString());
    view.SetProgressValue(static_cast<int>(i - first));
    result.stopped = state.bStop;
    AskSavePartialDownload(state);
    // "No": the codes downloaded are not saved either, and the run's summary says so.
    if (state.bStop) {
        for (const QString& tag : std::as_const(result.file.downloaded))
            RecordNotSaved(state, tag);
    }
    return result;
}
