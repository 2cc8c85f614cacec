#include "download/DownloadLoop.h"

#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "messages/RunView.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
            view.SetQuotaLine(state.sMsgRemaining + value + u')');
        }
    } else if (quota.used) {
        view.SetQuotaLine(state.sMsgUsed + QString::number(state.*quota.used) + state.sXtoday);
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

bool CreateDownloadFile(AppState& state, QString& fullPath)
{
    const QDate today = Clock::today();
    QString name;
    if (!GetFileName_yymmdd(today.day(), today.month(), today.year(), state.strTempPad, name)) {
        ShowNotification(state.text(65));
        return false;
    }
    state.sTempFileName = name;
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
    int defaultBtn = 0;
    const MsgBoxResult answer =
        MsgCstm(state.text(254), state.text(255), 4, defaultBtn, false, {state.sYes, state.sNo});
    if (answer.clicked == 1)
        state.bStop = false;
}

namespace {
struct LoopContext {
    AppState& state;
    RunView& view;
    HttpSession& session;
    QFile& file;
    const QString& endpoint;
    const QStringList& urls;
    ErrorScope& err;
};

// Downloads the code at index i. False when the download file can no longer be written.
bool DownloadCode(LoopContext& c, qsizetype i)
{
    AppState& state = c.state;
    const QString& entry = state.aCodes[i];
    if (!entry.contains(u',') || c.urls[i].isEmpty())
        return true;  // no code to ask for
    const QString tag = entry.section(u',', 1, 1) + u',' + entry.section(u',', 0, 0);
    c.err.step(31);
    c.view.SetActivity(state.text(79) + u' ' + QString::number(i) + QStringLiteral("  -  ") + tag);
    c.err.step(34);
    QString answer;
    const bool valid = GetHist(state, c.session, c.endpoint + c.urls[i], &c.file, tag, answer);
    ShowQuotaLine(state, c.view);
    if (valid)
        return true;
    c.err.step(53);
    if (!(state.bStop && answer.isEmpty()))
        RecordFailedCode(state, tag, answer);
    c.err.step(60);
    return c.file.error() == QFileDevice::NoError;
}
}  // namespace

void GetHistKoersen(AppState& state, RunView& view, HttpSession& session)
{
    if (state.bStop)
        return;
    ErrorScope err(QStringLiteral("frmPricegleaner.GetHistKoersen"));
    PrepareStorageFolder(state);
    err.step(10);
    qsizetype upperBound = -1;
    QString endpoint;
    QStringList urls;
    if (!GetEndpointAndUrls(state, upperBound, endpoint, urls)) {
        err.fail(AppError::OutOfRange(QStringLiteral("no URL list for the selected source")));
        return;
    }
    err.step(15);
    QString path;
    if (!CreateDownloadFile(state, path)) {
        err.fail(AppError(1001, QStringLiteral("MainBas.GetFileName_yymmdd niet gelukt.")));
        return;
    }
    err.step(17);
    qsizetype first = 0;
    qsizetype last = 0;
    GetCodeRange(state, upperBound, first, last);
    if (first < 0) {
        ShowOk(state.text(252) + CrLf + state.text(253));
        return;
    }

    view.SetProgressRange(0, static_cast<int>(last + 2));
    err.step(28);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        err.fail(AppError::PathAccess(file.errorString()));
        return;
    }
    err.step(29);
    session.setCancelFlag(&state.bStop);
    LoopContext context{state, view, session, file, endpoint, urls, err};
    qsizetype i = first;
    for (; i <= last; ++i) {
        view.SetProgressValue(static_cast<int>(first == last ? last / 3 : i - first));
        view.LetEventsRun();
        err.step(30);
        if (i >= state.aCodes.size() || i >= urls.size()) {
            ShowOk(QStringLiteral("Something went wrong"));
            session.setCancelFlag(nullptr);
            return;
        }
        const bool writable = DownloadCode(context, i);
        err.step(61);
        if (first == last)
            view.SetProgressValue(static_cast<int>(last / 2));
        err.step(64);
        if (!writable)
            state.bStop = true;  // the disk refused the download; offer what is there
        if (state.bStop) {
            ++i;
            break;
        }
        err.step(70);
    }
    session.setCancelFlag(nullptr);
    err.step(80);
    file.close();
    view.SetActivity(QString());
    view.SetProgressValue(static_cast<int>(i - first));
    AskSavePartialDownload(state);
}
