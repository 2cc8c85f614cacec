/*
 * Runs one latest-quotes download against a fake provider and collects what it left, for the
 * download tests. StartProviderFor starts the provider, points the source's endpoint variable at
 * it and fixes the clock. RunLatest must then be given that provider: it clears the provider, sets
 * the run's faults, builds a fresh AppState in a temporary folder and runs GetHistKoersen. It then
 * copies the file bytes, the outcome, the provider's request count, the quota counter and the
 * view's records into a LatestRunResult before the folder goes away.
 */
#include "LatestRun.h"

#include "FakeProvider.h"
#include "support/RecordingRunView.h"

#include "download/DownloadLoop.h"
#include "download/Endpoints.h"
#include "download/FailureVerdict.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Version.h"
#include "texts/Texts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {
// Returns an empty array when the path cannot be opened, so a run that wrote no file yields an
// empty result file instead of an error.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// Counts the missing codes whose reason contains the given text anywhere in it, with letter case
// as written.
qsizetype LatestRunResult::missingWith(const QString& reason) const
{
    return std::count_if(missing.begin(), missing.end(),
                         [&reason](const MissingCode& code) { return code.reason.contains(reason); });
}

std::unique_ptr<FakeProvider> StartProviderFor(Source source)
{
    auto provider = std::make_unique<FakeProvider>(QStringLiteral(PG_SHARED_SAMPLES));
    const quint16 port = provider->start();
    // A port of zero means the provider could not listen; the endpoint and clock are then left
    // untouched and the caller gets null.
    if (port == 0)
        return nullptr;
    qputenv(RequestsOf(source).endpointVariable, QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    // The fixed time is set before Clock::reset, so the reset that follows works from it.
    qputenv("PRICEGLEANER_NOW", "2024-02-01T18:00:00");
    Clock::reset();
    return provider;
}

LatestRunResult RunLatest(FakeProvider& provider, const LatestRun& run)
{
    provider.clear();
    // Each fault "CODE=KIND" is split at its first '=': "BAD=slow:300" gives code "BAD" and kind
    // "slow:300", and anything after a further '=' stays in the kind.
    for (const QString& fault : run.faults)
        provider.setFault(fault.section(u'=', 0, 0), fault.section(u'=', 1));
    // The temporary folder is removed when this function returns, so the file bytes and the folder
    // listing are copied into the result before then.
    QTemporaryDir dir;
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    const SourceRecord& source = RecordOf(run.source);
    // Only the run's source gets the key, through its record's member pointer into AppState; the
    // other sources' key fields stay empty.
    state.*source.apiKey = run.key;
    state.sUserAgent = Version::UserAgent();
    state.strTempPad = dir.path() + QStringLiteral("/temp/");
    state.strOpslagPad = dir.path() + QStringLiteral("/out/");
    QDir().mkpath(state.strTempPad);
    state.source = run.source;
    state.bVandaag = true;
    state.bList = true;
    state.bShowNoQuotes = true;
    state.iRequestsAtOnce = run.atOnce;
    state.cboFondsItems = run.entries;
    state.strAlleCodes = state.cboFondsItems.join(QStringLiteral("\r\n"));
    RunRequests requests = BuildUrlList(state, MakeUrlTemplates(state));
    // Overriding after BuildUrlList lets a test force several codes into one request; 0 keeps what
    // the source built.
    if (run.codesPerRequest > 0)
        requests.codesPerRequest = run.codesPerRequest;
    Pacing pacing;
    // A short first retry keeps the waits between retries from slowing the tests.
    pacing.firstRetryMs = 10;
    RecordingRunView view;
    HttpSession session;
    QTimer stop;
    stop.setSingleShot(true);
    // Stop works only through the state flag that the download loop reads, as the Stop button
    // would set it.
    QObject::connect(&stop, &QTimer::timeout, [&state] { state.bStop = true; });
    if (run.stopAfterMs >= 0)
        stop.start(run.stopAfterMs);
    QElapsedTimer clock;
    clock.start();
    const DownloadResult download = GetHistKoersen(state, view, session, requests, pacing);
    LatestRunResult result;
    result.elapsedMs = clock.elapsed();
    result.file = ReadAll(download.file.path);
    result.missingQuotes = state.sMissingQuotes;
    result.missing = state.outcome.missing;
    result.codes = state.outcome.codes;
    result.requests = provider.requests();
    // A source whose record has no quota counter reports 0.
    result.counted = source.quota.used ? state.*source.quota.used : 0;
    result.stopped = download.stopped;
    result.activities = view.activities;
    result.progress = view.progress;
    result.tempFiles = QDir(state.strTempPad).entryList(QDir::Files);
    // The download file itself is dropped from the listing, so tempFiles holds only files left
    // over beside it.
    result.tempFiles.removeOne(QFileInfo(download.file.path).fileName());
    return result;
}
