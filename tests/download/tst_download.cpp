/*
 * Exercises the download layer against a local fake provider: answer checks and error-text scans,
 * message texts, request URL building, single requests through GetHist, and whole runs through
 * GetHistKoersen with faults, time-outs and Stop. initTestCase starts one provider for the whole
 * class and points every source's endpoint variable and the clock at it. init then gives each test
 * function and data row a fresh temporary folder, fresh scripted dialogs, a cleared provider and a
 * fresh AppState. Run tests build RunRequests with PrepareRun, call GetHistKoersen with a
 * RecordingRunView and an HttpSession, and compare the download file, the outcome and the
 * provider's counts with what they expect.
 */
#include "FakeProvider.h"
#include "support/RecordingRunView.h"

#include "convert/Dates.h"
#include "download/CodeDownload.h"
#include "download/DownloadLoop.h"
#include "download/Endpoints.h"
#include "download/ErrorTexts.h"
#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "errorlog/ErrorHandler.h"
#include "messages/SecretMasking.h"
#include "messages/WaitWithMessages.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Version.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceRows.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// The key every source gets in freshState; the provider is put back to it after a test that
// changes it, and many checks make sure it never shows in a log or a text.
const QString Key = QStringLiteral("fake-key");
const QString CrLf = QStringLiteral("\r\n");

// Returns an empty array when the file cannot be opened, which errorLog relies on when no error
// was written.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads from the same folder the fake provider serves, so an expected answer is byte for byte what
// the provider sends.
QString Sample(const char* name)
{
    return QString::fromUtf8(ReadAll(QStringLiteral(PG_SHARED_SAMPLES "/") + QString::fromLatin1(name)));
}

// A historical range of January 2024, or latest quotes, for the codes given ("code,name").
RunRequests PrepareRun(AppState& s, Source source, bool latest, const QStringList& entries)
{
    // bVandaag and bHist are set as opposites, so exactly one mode is on.
    s.source = source;
    s.bVandaag = latest;
    s.bHist = !latest;
    s.cboFondsItems = entries;
    s.strAlleCodes = entries.join(CrLf);
    RequestTemplates templates = MakeUrlTemplates(s);
    if (!latest) {
        // Only Alpha Vantage chooses between series by how far back the start lies; the start
        // passed here is the range's first day.
        if (source == Source::AlphaVantage)
            ChooseAvHistTemplate(templates, s, DayNumber(QDate(2024, 1, 1)));
        FillDatePlaceholders(templates, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
    }
    // The templates are complete by now, so BuildUrlList only puts each code into them.
    return BuildUrlList(s, templates);
}
}  // namespace

// Members hold the state of the current test function; init replaces them before each function and
// data row, and the helpers below read them.
class tst_Download : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeProvider> m_provider;
    // Every endpoint variable points at this base, so requestUrls and everySourceRequests expect
    // RunRequests.endpoint to equal it.
    QString m_base;
    // freshState builds its folder paths from this, so init must create it before calling
    // freshState.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Tests read the questions and notifications it recorded and queue the button answers a run
    // will ask for; cleanup drops it after each test.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    AppState m_state;
    RunRequests m_requests;  // of the run PrepareRun set up
    // downloadFile reads the path of the last run's file from here.
    DownloadResult m_download;

    AppState& freshState()
    {
        // Assigning a new AppState drops all a previous test changed; texts, keys and folders are
        // then set again, with every source sharing Key.
        m_state = AppState();
        ApplyLanguageTexts(m_state, QStringLiteral("English"));
        m_state.sTiingoAPIkey = m_state.sAvAPIkey = m_state.sMktDataAPIkey = m_state.sMktStackAPIkey =
            m_state.sEodHdAPIkey = Key;
        m_state.sUserAgent = Version::UserAgent();
        m_state.strTempPad = m_dir->path() + QStringLiteral("/temp/");
        m_state.strOpslagPad = m_dir->path() + QStringLiteral("/out/");
        m_state.sDocumentsFolder = m_dir->path() + QStringLiteral("/docs/");
        // The temporary and documents folders are created here; the storage folder is not, which
        // storageFolder relies on when it checks that PrepareStorageFolder creates its sub folder.
        QDir().mkpath(m_state.strTempPad);
        QDir().mkpath(m_state.sDocumentsFolder);
        // bList on runs the whole list; the one-fund tests turn it off to ask only the selected
        // entry.
        m_state.bList = true;
        m_state.bShowNoQuotes = true;
        return m_state;
    }

    QString downloadFile() const { return m_download.file.path; }
    // The log is empty when no error was written, since ReadAll gives an empty array for a file
    // that is missing.
    QString errorLog() const { return QString::fromUtf8(ReadAll(ErrorLogPath(m_state))); }

    // What the server sends for a URL, fetched on its own.
    QByteArray Direct(const QString& url)
    {
        // A private network manager and a local event loop fetch the URL synchronously, apart from
        // the HttpSession under test; downloadAllSources calls this only after comparing the
        // provider's connection and request counts.
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

private slots:
    // Runs once for the class; a port of zero fails the whole class, since no test can reach the
    // provider.
    void initTestCase()
    {
        m_provider = std::make_unique<FakeProvider>(QStringLiteral(PG_SHARED_SAMPLES));
        const quint16 port = m_provider->start();
        QVERIFY(port != 0);
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // All six sources point at the same provider, so any source can be asked without a real
        // network.
        for (const char* name :
             {"PRICEGLEANER_ENDPOINT_TIINGO", "PRICEGLEANER_ENDPOINT_ALPHAVANTAGE", "PRICEGLEANER_ENDPOINT_MARKETDATA",
              "PRICEGLEANER_ENDPOINT_MARKETSTACK", "PRICEGLEANER_ENDPOINT_EODHD", "PRICEGLEANER_ENDPOINT_MARKETWATCH"})
            qputenv(name, m_base.toUtf8());
        // The fixed time lets downloadAllSources and downloadFileName predict the start of the
        // download file name.
        qputenv("PRICEGLEANER_NOW", "2024-02-01T18:00:00");
        Clock::reset();
    }

    // Runs before every test function and every data row, so rows of one function never share a
    // folder, dialogs or state.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        // Clearing drops faults and counts left over from the previous test.
        m_provider->clear();
        freshState();
        m_requests = {};
        m_download = {};
    }

    // Removes the error sink some tests install, so a later test writes no log through a handler
    // it did not create.
    void cleanup()
    {
        installErrorSink(nullptr);
        m_dialogs.reset();
    }

    void isValidAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("valid");
        const QString csv = QStringLiteral("date,close\n2024-01-02,1.0\n");
        // A valid answer needs a body and the status "OK" exactly; the rows below show that a
        // lower-case status fails and that any error text in the body, even inside a name, makes
        // the answer invalid.
        QTest::newRow("data, OK") << csv << "OK" << true;
        QTest::newRow("empty") << QString() << "OK" << false;
        QTest::newRow("status not OK") << csv << "Not Found" << false;
        QTest::newRow("status letter case") << csv << "ok" << false;
        QTest::newRow("error inside a name") << QStringLiteral("AAPL,Terror Inc\n") << "OK" << false;
        QTest::newRow("no_data") << QStringLiteral("{\"s\":\"NO_DATA\"}") << "OK" << false;
        QTest::newRow("vendor 404 page") << QStringLiteral("<title>pagina niet gevonden - pricegleaner</title>") << "OK"
                                         << false;
        QTest::newRow("bad parameters") << QStringLiteral("Bad Parameters") << "OK" << false;
        QTest::newRow("empty data array") << QStringLiteral("{\"pagination\":{},\"data\":[]}") << "OK" << false;
        QTest::newRow("unauthenticated") << QStringLiteral("unauthenticated") << "OK" << false;
    }

    // Compares IsValidAnswer with each row's expectation.
    void isValidAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, status);
        QFETCH(bool, valid);
        QCOMPARE(IsValidAnswer(answer, status), valid);
    }

    // The scan takes sixteen bytes at a time: each error text is found at every position of a long
    // answer, across those blocks and at the very end, in any letter case (but the empty data
    // array, which is found as it is written); a text one letter short of it is not.
    void errorTextsAtEveryPosition()
    {
        // Two quote lines of 44 bytes make an 88-byte answer, five and a half sixteen-byte blocks,
        // so the insert positions below cross every block edge.
        const QByteArray quotes = QByteArray("2024-01-02,185.3,187.1,184.8,186.1,75080650\n").repeated(2);
        for (const QByteArray text : {"no_data", "Pagina niet gevonden - Pricegleaner", "Bad parameters", "ERROR",
                                      "unAuthenticated", "data\":[]}"}) {
            // Dropping the last letter gives the near miss, e.g. "no_dat" from "no_data", which
            // must not be found at any position.
            QByteArray nearMiss = text;
            nearMiss.chop(1);
            // at runs up to the answer's size inclusive, so the text is also placed after the last
            // byte.
            for (qsizetype at = 0; at <= quotes.size(); ++at) {
                const QByteArray answer = QByteArray(quotes).insert(at, text);
                QVERIFY2(HoldsErrorText(answer), answer.constData());
                QVERIFY2(!HoldsErrorText(QByteArray(quotes).insert(at, nearMiss)), answer.constData());
            }
        }
        // The empty data array in capitals is not found, while "ERROR" matches inside "Terror
        // Inc"; only that one text keeps its letter case.
        QVERIFY(!HoldsErrorText(quotes + "DATA\":[]}"));
        QVERIFY(HoldsErrorText(quotes + "Terror Inc"));
    }

    void answerToMessage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<TextId>>("texts");  // empty: the answer itself
        // Some answers map to two texts, which the test joins with CRLF.
        QTest::newRow("free/trial") << QStringLiteral("Free/Trial accounts")
                                    << QList<TextId>{TextId::OneYearOnly, TextId::OneYearOnlyEnd};
        QTest::newRow("market data no_data")
            << QStringLiteral("{\"s\":\"no_data\"}") << QList<TextId>{TextId::NoDataForTicker};
        QTest::newRow("overloaded") << QStringLiteral("is currently overloaded")
                                    << QList<TextId>{TextId::EndpointOverloaded, TextId::TryAgainLater};
        QTest::newRow("tiingo unknown") << Sample("tiingo-error-unknown-ticker.json")
                                        << QList<TextId>{TextId::NoDataForTicker};
        QTest::newRow("marketstack unknown")
            << Sample("mktstack-error-unknown-symbol.json") << QList<TextId>{TextId::NoDataForTicker};
        QTest::newRow("empty data") << QStringLiteral("{\"data\":[]}") << QList<TextId>{TextId::NoDataForTicker};
        QTest::newRow("pagination") << QStringLiteral("{\"pagination\":{\"count\":0}}")
                                    << QList<TextId>{TextId::OneYearOnly, TextId::OneYearOnlyEnd};
        QTest::newRow("restricted") << QStringLiteral("function_access_restricted")
                                    << QList<TextId>{TextId::PlanLacksFunction};
        QTest::newRow("av rate limit") << Sample("av-error-ratelimit.json") << QList<TextId>{TextId::RateLimitReached};
        QTest::newRow("av premium") << Sample("av-error-premium.json") << QList<TextId>{TextId::NoPremiumAccount};
        QTest::newRow("information") << QStringLiteral("{\"Information:\": \"x\"}")
                                     << QList<TextId>{TextId::NoDataForTicker};
        QTest::newRow("av invalid call") << Sample("av-error-invalid-symbol.json")
                                         << QList<TextId>{TextId::InvalidApiCall};
        // Rows with no texts expect the answer back unchanged, as for an unknown notice or an
        // empty answer.
        QTest::newRow("eodhd unknown") << Sample("eodhd-error-unknown-ticker.txt") << QList<TextId>{};
        QTest::newRow("empty answer") << QString() << QList<TextId>{};
    }

    void answerToMessage()
    {
        QFETCH(QString, answer);
        QFETCH(QList<TextId>, texts);
        QStringList expected;
        for (TextId id : texts)
            expected.append(m_state.text(id));
        // An empty text list means the answer itself is expected; otherwise the texts in the row's
        // order, joined with CRLF.
        QCOMPARE(AnswerToMessage(m_state, answer), texts.isEmpty() ? answer : expected.join(CrLf));
    }

    // A web page in place of data says what it is in its title, or its first heading; a provider's
    // JSON notice in the text of its message, however many lines the JSON takes.
    void answerToMessageReadable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // The title is trimmed of the blanks around it.
        QTest::newRow("title") << QStringLiteral("<html><head><title> Down for maintenance </title></head></html>")
                               << QStringLiteral("Down for maintenance");
        QTest::newRow("heading only") << QStringLiteral("<html><body><h1>500 Internal Server Error</h1></body></html>")
                                      << QStringLiteral("500 Internal Server Error");
        const QString note = Sample("av-error-note-perminute.json");
        // The expected message is the fourth field when the sample is split at double quotes, the
        // value of its first key.
        QTest::newRow("alpha vantage note") << note << note.section(u'"', 3, 3);
        QTest::newRow("error message") << QStringLiteral(
            "{\n  \"Error Message\": \"the parameter apikey is invalid\"\n}")
                                       << QStringLiteral("the parameter apikey is invalid");
        QTest::newRow("tiingo detail") << QStringLiteral("{\"detail\":\"Invalid token.\"}")
                                       << QStringLiteral("Invalid token.");
        QTest::newRow("market data errmsg")
            << Sample("mktdata-error-ratelimit.json") << QStringLiteral("API credit limit reached for current window.");
        QTest::newRow("marketstack error message")
            << QStringLiteral("{\"error\":{\"code\":\"rate_limit_reached\",\"message\":\"Slow down.\"}}")
            << QStringLiteral("Slow down.");
        // JSON that holds none of the known notice keys comes back whole.
        QTest::newRow("json without a notice") << QStringLiteral("{\"status\":7}") << QStringLiteral("{\"status\":7}");
    }

    void answerToMessageReadable()
    {
        QFETCH(QString, answer);
        QTEST(AnswerToMessage(m_state, answer), "message");
    }

    void statusText()
    {
        // Without a reason phrase 200 and 404 get their standard phrases, a phrase the server sent
        // wins, and 299, which has no standard phrase, gives an empty text.
        QCOMPARE(StatusText(200, QString()), QStringLiteral("OK"));  // HTTP/2 has no reason phrase
        QCOMPARE(StatusText(404, QString()), QStringLiteral("Not Found"));
        QCOMPARE(StatusText(200, QStringLiteral("Fine")), QStringLiteral("Fine"));
        QCOMPARE(StatusText(299, QString()), QString());
    }

    void requestUrls_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("url");
        // Rows carry the source as an int; requestUrls casts it back. Each URL is the part after
        // the endpoint, for one code and the key "K".
        auto row = [](const char* name, Source s, bool latest, bool paid, const char* url) {
            QTest::newRow(name) << static_cast<int>(s) << latest << paid << QString::fromLatin1(url);
        };
        row("av hist free", Source::AlphaVantage, false, false,
            "/query?function=TIME_SERIES_DAILY&symbol=BRK.B&outputsize=compact&apikey=K&datatype=csv");
        // The paid flag switches the historical series to the adjusted one, with everything else
        // as in the free row.
        row("av hist paid", Source::AlphaVantage, false, true,
            "/query?function=TIME_SERIES_DAILY_ADJUSTED&symbol=BRK.B&outputsize=compact&apikey=K&datatype=csv");
        row("av latest", Source::AlphaVantage, true, false,
            "/query?function=TIME_SERIES_INTRADAY&symbol=BRK.B&interval=15min&extended_hours=false&apikey=K&datatype="
            "csv");
        // Historical rows use the same ten-day range for every source, ending a day before the
        // fixed clock.
        row("tiingo hist", Source::Tiingo, false, false,
            "/tiingo/daily/BRK.B/prices?startDate=2024-01-22&endDate=2024-01-31&format=csv&token=K");
        row("tiingo latest", Source::Tiingo, true, false, "/iex/?tickers=BRK.B&format=csv&token=K");
        row("market data hist", Source::MarketData, false, false,
            "/v1/stocks/candles/D/BRK.B/?format=csv&from=2024-01-22&to=2024-01-31&adjustsplits=true"
            "&adjustdividends=true&dateformat=timestamp&human=true&token=K");
        row("market data latest", Source::MarketData, true, false,
            "/v1/stocks/candles/D/BRK.B/?format=csv&adjustsplits=true&adjustdividends=true&dateformat=timestamp"
            "&human=true&token=K");
        row("marketstack hist", Source::MarketStack, false, false,
            "/v2/eod?access_key=K&limit=1000&symbols=BRK.B&date_from=2024-01-22&date_to=2024-01-31");
        // Latest rows carry no dates.
        row("marketstack latest", Source::MarketStack, true, false,
            "/v2/intraday?access_key=K&symbols=BRK.B&limit=16&interval=30min");
        row("eodhd hist", Source::EodHd, false, false,
            "/api/eod/BRK.B?from=2024-01-22&to=2024-01-31&period=d&api_token=K&fmt=csv");
        row("eodhd latest", Source::EodHd, true, false, "/api/real-time/BRK.B?api_token=K&format=csv");
    }

    void requestUrls()
    {
        QFETCH(int, source);
        QFETCH(bool, latest);
        QFETCH(bool, paid);
        QFETCH(QString, url);
        AppState& s = m_state;
        // The key "K" keeps the expected URLs short; every source gets it.
        s.sTiingoAPIkey = s.sAvAPIkey = s.sMktDataAPIkey = s.sMktStackAPIkey = s.sEodHdAPIkey = QStringLiteral("K");
        s.bAlphaVpaid = paid;
        s.source = static_cast<Source>(source);
        s.bVandaag = latest;
        s.cboFondsItems = {QStringLiteral("BRK.B,Berkshire Hathaway")};
        s.strAlleCodes = s.cboFondsItems.first();
        RequestTemplates templates = MakeUrlTemplates(s);
        // Historical runs choose the Alpha Vantage series before the dates are filled, the same
        // order PrepareRun keeps.
        if (!latest) {
            ChooseAvHistTemplate(templates, s, DayNumber(QDate(2024, 1, 22)));
            FillDatePlaceholders(templates, QStringLiteral("2024-01-22"), QStringLiteral("2024-01-31"));
        }
        const RunRequests requests = BuildUrlList(s, templates);
        QCOMPARE(requests.endpoint, m_base);
        QCOMPARE(requests.entries, s.cboFondsItems);
        // One entry gives exactly one URL.
        QCOMPARE(requests.urls, QStringList{url});
    }

    // AddSourceRows supplies the Source column read below.
    void everySourceRequests_data() { AddSourceRows(); }

    // Whatever the source and mode, its requests carry the code and its own key, with every
    // placeholder filled, and the key never shows in an error text. A source without requests
    // downloads nothing.
    void everySourceRequests()
    {
        QFETCH(Source, source);
        const SourceRecord& record = RecordOf(source);
        // A source takes requests when it has a latest-quotes request; the rest must build no URL
        // in either mode.
        const bool takesRequests = RequestsOf(source).latest != nullptr;
        // A source's requests carry its key.
        QVERIFY(!takesRequests || record.apiKey);
        // Each source gets a key named after it, so a URL carrying another source's key fails the
        // comparison below.
        for (const SourceRecord& each : Sources()) {
            if (each.apiKey)
                m_state.*each.apiKey = QStringLiteral("key-") + QLatin1String(each.commandLineName);
        }
        for (const bool latest : {true, false}) {
            m_requests = PrepareRun(m_state, source, latest, {QStringLiteral("BRK.B,Berkshire Hathaway")});
            QCOMPARE(!m_requests.urls.isEmpty(), takesRequests);
            if (!takesRequests)
                continue;
            const QString& endpoint = m_requests.endpoint;
            QCOMPARE(endpoint, m_base);
            QCOMPARE(m_requests.urls.size(), 1);
            const QString& url = m_requests.urls.first();
            const QString& key = m_state.*record.apiKey;
            // The key read back must be the source's own, so no two records point at one key
            // field.
            QCOMPARE(key, QStringLiteral("key-") + QLatin1String(record.commandLineName));  // no key shared
            QVERIFY2(url.contains(QStringLiteral("BRK.B")) && url.contains(key), qPrintable(url));
            // A placeholder left in the URL means a template was not filled.
            for (const char* placeholder : {"SYMBOL", "startDTM", "sEndDTM", "your"})
                QVERIFY2(!url.contains(QLatin1String(placeholder)), qPrintable(url));
            // The key must be hidden even inside a full URL put into an error text.
            QVERIFY(!MaskKeys(m_state, QStringLiteral("Error for ") + endpoint + url).contains(key));
        }
    }

    void keyWithUrlCharacters_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<bool>("latest");
        for (const SourceRecord& record : Sources()) {
            // Only sources that take requests get rows, each in both modes.
            if (!RequestsOf(record.source).latest)
                continue;
            for (const bool latest : {true, false})
                QTest::addRow("%s %s", record.commandLineName, latest ? "latest" : "historical")
                    << record.source << latest;
        }
    }

    // A key holding "&", "#", "+" and a blank reaches the server whole, and no part of it shows in
    // the error log, the "no quotes" log, a reason or a box, even where an error text carries the
    // URL with its blank decoded (a redirect to another host, refused).
    void keyWithUrlCharacters()
    {
        QFETCH(Source, source);
        QFETCH(bool, latest);
        const QString key = QStringLiteral("K3y&S3cr3t#P4rt+W1th Bl4nk");
        // The scope guard puts the provider's key back when the test ends, also after a failed
        // check, so later tests see the usual key.
        m_provider->setKey(key);
        const auto restore = qScopeGuard([this] { m_provider->setKey(Key); });
        for (const SourceRecord& each : Sources()) {
            if (each.apiKey)
                m_state.*each.apiKey = key;
        }
        // The handler is installed before the run, so the refused redirect is written to the error
        // log read below.
        ErrorHandler handler(m_state);
        installErrorSink(&handler);
        // The second code is sent to another host, which the session refuses and reports.
        m_provider->setFault(QStringLiteral("AWAY"), QStringLiteral("redirect"));
        m_requests =
            PrepareRun(m_state, source, latest, {QStringLiteral("AAPL,Apple"), QStringLiteral("AWAY,Away Inc")});
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);

        // Tiingo's latest quotes ask for both codes in one request, which the redirect takes.
        const bool oneRequest = m_requests.codesPerRequest > 1;
        QCOMPARE(ReadAll(downloadFile()).startsWith("Apple,AAPL,"), !oneRequest);
        QCOMPARE(m_state.outcome.missing.size(), oneRequest ? 2 : 1);
        const QString log = errorLog();
        QVERIFY2(log.contains(QStringLiteral("redirect to another host refused")), qPrintable(log));
        // Every text a user or the log could see is checked for each piece of the key between its
        // special characters.
        const QStringList shown = {log, m_state.sMissingQuotes, m_state.outcome.missing.first().reason,
                                   m_dialogs->questions.join(u'|'), m_dialogs->notifications.join(u'|')};
        for (const QString& text : shown) {
            for (const char* part : {"K3y", "S3cr3t", "P4rt", "W1th", "Bl4nk"})
                QVERIFY2(!text.contains(QLatin1String(part)), qPrintable(text));
        }
    }

    void alphaVantageSeriesByRange()
    {
        const qint32 today = DayNumber(Clock::today());
        RequestTemplates templates;
        // av refers into templates, so it shows each change the calls below make.
        const QString& av = templates.of(Source::AlphaVantage);
        // A start 139 days back keeps compact output; 140 days back switches to full, so the bound
        // lies between them.
        ChooseAvHistTemplate(templates, m_state, today - 139);
        QVERIFY(av.contains(QStringLiteral("TIME_SERIES_DAILY&symbol=SYMBOL&outputsize=compact&apikey=fake-key")));
        ChooseAvHistTemplate(templates, m_state, today - 140);
        QVERIFY(av.contains(QStringLiteral("outputsize=full")));
        m_state.bAlphaVpaid = true;
        // With a paid account the compact template uses the adjusted series.
        SetAvCompactTemplate(templates, m_state);
        QVERIFY(av.contains(QStringLiteral("TIME_SERIES_DAILY_ADJUSTED&symbol=SYMBOL&outputsize=compact")));
    }

    void urlListEntries()
    {
        AppState& s = m_state;
        // A non-empty strAlleCodes makes CodeEntries take cboFondsItems; cleared, it gives one
        // empty entry.
        s.strAlleCodes = QStringLiteral("x");
        s.cboFondsItems = {QStringLiteral(",No code"), QStringLiteral("BRK.B,Berkshire"), QStringLiteral("MSFT"),
                           QStringLiteral("SYMBOLX,Odd")};
        // An entry without a code gives an empty URL, keeping URLs matched to entries by index; an
        // entry without a name still uses its code; a code holding the placeholder word is put in
        // once and not replaced again.
        QCOMPARE(MaakUrls(CodeEntries(s), QStringLiteral("/q/SYMBOL?s=SYMBOL")),
                 (QStringList{QString(), QStringLiteral("/q/BRK.B?s=BRK.B"), QStringLiteral("/q/MSFT?s=MSFT"),
                              QStringLiteral("/q/SYMBOLX?s=SYMBOLX")}));

        s.strAlleCodes.clear();
        QCOMPARE(CodeEntries(s), QStringList{QString()});
        QCOMPARE(MaakUrls(CodeEntries(s), QStringLiteral("/q/SYMBOL")), QStringList{QString()});

        // MarketWatch builds no URLs at all.
        s.source = Source::MarketWatch;
        QVERIFY(BuildUrlList(s, MakeUrlTemplates(s)).urls.isEmpty());
    }

    // A code reaches the request only as one path segment or query value; codes that would change
    // the request's path are not asked and recorded with the reason.
    void hostileCodes()
    {
        AppState& s = m_state;
        s.strAlleCodes = QStringLiteral("x");
        s.cboFondsItems = {QStringLiteral("IBM&token=STOLEN#,IBM"), QStringLiteral("^GSPC,S&P 500")};
        // '&', '=', '#' and '^' are percent-encoded in both the path and the query, as %26, %3D,
        // %23 and %5E, so the code cannot add a parameter of its own.
        QCOMPARE(MaakUrls(CodeEntries(s), QStringLiteral("/q/SYMBOL?s=SYMBOL&token=K")),
                 (QStringList{QStringLiteral("/q/IBM%26token%3DSTOLEN%23?s=IBM%26token%3DSTOLEN%23&token=K"),
                              QStringLiteral("/q/%5EGSPC?s=%5EGSPC&token=K")}));

        // Of the seven codes only the first and the last are asked; ".", "..", a slash, a
        // backslash and a NUL would change the path.
        m_requests =
            PrepareRun(s, Source::Tiingo, false,
                       {QStringLiteral("IBM&token=STOLEN#,IBM"), QStringLiteral("..,Parent"), QStringLiteral(".,Dot"),
                        QStringLiteral("A/B,Slash"), QStringLiteral("A\\B,Backslash"),
                        QStringLiteral("A").append(QChar(0)).append(u"B,Nul"), QStringLiteral("MSFT,Microsoft")});
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(s, view, session, m_requests);
        const QString file = QString::fromUtf8(ReadAll(downloadFile()));
        // The file's tag keeps the code as it was given; only the request encodes it.
        QVERIFY(file.startsWith(QStringLiteral("IBM,IBM&token=STOLEN#,date")));
        QVERIFY(file.contains(QStringLiteral("\r\nMicrosoft,MSFT,date")));
        // All seven count as codes and the five not asked share one reason, while the provider saw
        // only two requests.
        QCOMPARE(s.outcome.codes, 7);
        QCOMPARE(s.outcome.missing.size(), 5);
        for (const auto& missing : s.outcome.missing)
            QCOMPARE(missing.reason, QStringLiteral("not asked: code not valid"));
        QCOMPARE(m_provider->requests(), 2);
    }

    void tickerSearchUrls()
    {
        // The search term is encoded, with its blank as %20, and true adds the bonds-only
        // parameter for EODHD.
        QCOMPARE(TickerSearchUrl(m_state, Source::EodHd, QStringLiteral("apple inc"), true),
                 m_base + QStringLiteral("/api/search/apple%20inc?api_token=fake-key&limit=100&bonds_only=1&fmt=json"));
        QCOMPARE(TickerSearchUrl(m_state, Source::Tiingo, QStringLiteral("apple"), false),
                 m_base + QStringLiteral("/tiingo/utilities/search?query=apple&format=csv&token=fake-key"));
        QCOMPARE(TickerSearchUrl(m_state, Source::AlphaVantage, QStringLiteral("apple"), false),
                 m_base + QStringLiteral("/query?function=SYMBOL_SEARCH&keywords=apple&apikey=fake-key&datatype=csv"));
    }

    // The record: tag, comma, answer, and CR LF only when the answer does not end with one.
    void getHistRecords()
    {
        m_state.source = Source::Tiingo;
        HttpSession session;
        QFile file(m_dir->filePath(QStringLiteral("records.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QString answer = QStringLiteral("untouched");
        // With a file given, GetHist writes the record into it and leaves answer as it was.
        QVERIFY(GetHist(m_state, session,
                        m_base + QStringLiteral("/tiingo/daily/AA PL/prices?format=csv&token=fake-key"), &file,
                        QStringLiteral("Apple Inc,AAPL"), answer));
        QCOMPARE(answer, QStringLiteral("untouched"));
        m_state.source = Source::AlphaVantage;
        QVERIFY(GetHist(
            m_state, session,
            m_base
                + QStringLiteral(
                    "/query?function=TIME_SERIES_DAILY&symbol=MSFT&outputsize=compact&apikey=fake-key&datatype=csv"),
            &file, QStringLiteral("Microsoft,MSFT"), answer));
        file.close();
        const QString tiingo = Sample("tiingo-daily-AAPL.csv");
        const QString av = Sample("av-daily-MSFT.csv");
        // One sample lacks a final CRLF and the other ends with one, so the file shows CRLF added
        // after the first answer only.
        QVERIFY(!tiingo.endsWith(CrLf) && av.endsWith(CrLf));
        QCOMPARE(QString::fromUtf8(ReadAll(file.fileName())),
                 QStringLiteral("Apple Inc,AAPL,") + tiingo + CrLf + QStringLiteral("Microsoft,MSFT,") + av);
        // Each request counts once, on the counter of the source selected at the time, which
        // changed between the two calls.
        QCOMPARE(m_state.iTiingoCounter + m_state.iAlphaVantageCounter, 2);

        // The four request headers, in this order.
        QStringList names;
        // Only the four headers checked are kept, lower-cased, so other headers the network
        // library adds do not matter; their order is the order the provider received them.
        for (const auto& [name, value] : m_provider->lastHeaders()) {
            if (QList<QByteArray>{"user-agent", "accept", "cache-control", "referer"}.contains(name.toLower()))
                names.append(QString::fromLatin1(name.toLower() + '=' + value));
        }
        // The user agent is compared trimmed.
        QCOMPARE(names, (QStringList{QStringLiteral("user-agent=") + Version::UserAgent().trimmed(),
                                     QStringLiteral("accept=*/*"), QStringLiteral("cache-control=no-cache"),
                                     QStringLiteral("referer=same-Origin")}));
    }

    // Without a file the answer comes back; the counter follows the selected source, not the host
    // asked; the start-up phase and failed answers count nothing.
    void getHistAnswersAndCounters()
    {
        m_state.source = Source::Tiingo;
        HttpSession session;
        QString answer;
        // An EODHD search URL is asked while Tiingo is selected, so the count goes to Tiingo.
        const QString search = TickerSearchUrl(m_state, Source::EodHd, QStringLiteral("apple"), false);
        QVERIFY(GetHist(m_state, session, search, nullptr, QString(), answer));
        QCOMPARE(answer, Sample("eodhd-search-apple.json"));
        QCOMPARE(m_state.iTiingoCounter, 1);

        // With bFormLoad set this success counts nothing; the flag is cleared again so later
        // requests count.
        m_state.bFormLoad = true;
        QVERIFY(GetHist(m_state, session, search, nullptr, QString(), answer));
        m_state.bFormLoad = false;
        m_provider->setFault(QStringLiteral("AAPL"), QStringLiteral("unknown"));
        // A failed answer comes back in answer while GetHist returns false, and the counter stays
        // at one.
        QVERIFY(!GetHist(m_state, session, m_base + QStringLiteral("/tiingo/daily/AAPL/prices?token=fake-key"), nullptr,
                         QString(), answer));
        QCOMPARE(answer, QStringLiteral("{\"detail\":\"Error: Ticker 'AAPL' not found\"}"));
        QCOMPARE(m_state.iTiingoCounter, 1);
        QCOMPARE(m_state.iAlphaVantageCounter + m_state.iEodHdUsed, 0);
    }

    // A full disk: the failure is reported, the answer is not taken and no key is shown.
    void writeFailureIsReported()
    {
        ErrorHandler handler(m_state);
        installErrorSink(&handler);
        m_state.source = Source::EodHd;
        // /dev/full opens but fails every write with no space left, so a full disk shows without
        // filling one; unbuffered, the write fails at once instead of at a later flush.
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full on this system");
        HttpSession session;
        QString answer;
        QVERIFY(!GetHist(m_state, session, m_base + QStringLiteral("/api/eod/AAPL.US?api_token=fake-key&fmt=csv"),
                         &full, QStringLiteral("Apple,AAPL.US"), answer));
        QVERIFY(answer.isEmpty());
        const QString log = errorLog();
        QVERIFY(log.contains(QStringLiteral("DownloadBas.GetHist")));
        QVERIFY(log.contains(QStringLiteral("iPos =  70")));
        QVERIFY(!log.contains(Key));

        // The code's reason names the full disk, also after its part of the answer has been cut
        // from the download file again.
        RecordingRunView view;
        // The same URL through DownloadCode, writing into the full device, to check the reason the
        // code records.
        const CodeAnswer code =
            DownloadCode(m_state, view, session, m_base + QStringLiteral("/api/eod/AAPL.US?api_token=fake-key&fmt=csv"),
                         full, QStringLiteral("Apple,AAPL.US"), Pacing());
        QVERIFY(code.fileError);
        QCOMPARE(code.reason, QStringLiteral("the download file cannot be written: No space left on device"));
    }

    void rateLimitHeaders()
    {
        // One header block holds both quota headers; each source keeps its own line whole, header
        // name included.
        const QString block =
            QStringLiteral("Content-Type: text/csv\r\nx-api-ratelimit-remaining: 42\r\nX-Quota-Remaining: 7");
        m_state.source = Source::MarketData;
        ReadRateLimitHeaders(m_state, block);
        QCOMPARE(m_state.sMktDataRateLimitRemaining, QStringLiteral("x-api-ratelimit-remaining: 42"));
        m_state.source = Source::MarketStack;
        ReadRateLimitHeaders(m_state, block);
        QCOMPARE(m_state.sMktStackRemaining, QStringLiteral("X-Quota-Remaining: 7"));
        // A block without the header leaves the value read before.
        ReadRateLimitHeaders(m_state, QStringLiteral("Content-Type: text/csv"));
        QCOMPARE(m_state.sMktStackRemaining, QStringLiteral("X-Quota-Remaining: 7"));
        m_state.source = Source::Tiingo;
        // For Tiingo neither field is written, so the cleared one stays empty.
        m_state.sMktDataRateLimitRemaining.clear();
        ReadRateLimitHeaders(m_state, block);
        QVERIFY(m_state.sMktDataRateLimitRemaining.isEmpty());
    }

    // Each failed code is logged once with the answer and kept for the summary with its message;
    // no box is shown per code (the end of the run tells the user once).
    void recordFailedCode()
    {
        // Entries here are "name,code"; the missing-quotes line puts the code first, joins the
        // name and the answer with nothing between, turns the answer's line break into a blank,
        // adds a blank after its commas and masks the key as asterisks.
        RecordFailedCode(m_state, QStringLiteral("Apple Inc,AAPL"),
                         QStringLiteral("{\"s\":\"no_data\",\"x\":1}\r\nmore"));
        RecordFailedCode(m_state, QStringLiteral("IBM Corp,IBM"), QStringLiteral("token=fake-key"));
        // A code not asked gets " not asked: " before its reason.
        RecordNotAsked(m_state, QStringLiteral("Oracle,ORCL"), QStringLiteral("Your rate limit is reached"));
        QCOMPARE(m_state.sMissingQuotes,
                 QStringLiteral("\r\nAAPL,Apple Inc{\"s\":\"no_data\", \"x\":1} more\r\nIBM,IBM Corptoken=********"
                                "\r\nORCL,Oracle not asked: Your rate limit is reached"));
        QStringList reasons;
        for (const MissingCode& code : m_state.outcome.missing)
            reasons << code.code + u'|' + code.name + u'|' + code.reason;
        // The outcome keeps the no-data message text for the first code, while the missing-quotes
        // text keeps its answer.
        QCOMPARE(reasons, (QStringList{u"AAPL|Apple Inc|"_qs + m_state.text(TextId::NoDataForTicker),
                                       u"IBM|IBM Corp|token=********"_qs,
                                       u"ORCL|Oracle|not asked: Your rate limit is reached"_qs}));
        QVERIFY(m_dialogs->questions.isEmpty() && m_dialogs->notifications.isEmpty());
    }

    void downloadAllSources_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("latest");
        // Rows carry the source as an int; only EODHD rows add the exchange suffix to each code.
        QTest::addColumn<QString>("suffix");  // the exchange part EODHD codes carry
        for (bool latest : {false, true}) {
            const char* mode = latest ? " latest" : " historical";
            QTest::newRow(QByteArray(QByteArray("tiingo") + mode).constData())
                << int(Source::Tiingo) << latest << QString();
            QTest::newRow(QByteArray(QByteArray("alpha vantage") + mode).constData())
                << int(Source::AlphaVantage) << latest << QString();
            QTest::newRow(QByteArray(QByteArray("market data") + mode).constData())
                << int(Source::MarketData) << latest << QString();
            QTest::newRow(QByteArray(QByteArray("marketstack") + mode).constData())
                << int(Source::MarketStack) << latest << QString();
            QTest::newRow(QByteArray(QByteArray("eodhd") + mode).constData())
                << int(Source::EodHd) << latest << QStringLiteral(".US");
        }
    }

    // Five codes, one file holding exactly what the server sent for each, in list order, over
    // one connection; counters and quota line as each source reports them. Tiingo's latest quotes
    // ask for the five in one request, which counts once.
    void downloadAllSources()
    {
        QFETCH(int, source);
        QFETCH(bool, latest);
        QFETCH(QString, suffix);
        QStringList entries;
        // Entries are "CODE,Name of CODE", with the suffix after the code.
        for (const char* code : {"AAPL", "IBM", "MSFT", "NVDA", "ORCL"})
            entries.append(QString::fromLatin1(code) + suffix + QStringLiteral(",Name of ")
                           + QString::fromLatin1(code));
        m_requests = PrepareRun(m_state, static_cast<Source>(source), latest, entries);
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);

        QVERIFY(!m_state.bStop);
        QCOMPARE(m_state.sMissingQuotes, QString());
        // All requests of the run went over one connection, so the session reuses it between
        // codes.
        QCOMPARE(m_provider->connections(), 1);
        // With several codes per request the five go in one request; otherwise one each.
        const int requests = m_requests.codesPerRequest > 1 ? 1 : 5;
        QCOMPARE(m_provider->requests(), requests);
        QCOMPARE(m_requests.codesPerRequest > 1, source == int(Source::Tiingo) && latest);
        const QString& endpoint = m_requests.endpoint;
        const QStringList& urls = m_requests.urls;
        QByteArray expected;
        // The expected file is rebuilt from what the provider sends for each URL fetched directly:
        // "name,code," then the body, and CRLF when the body lacks one.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QByteArray body = Direct(endpoint + urls[i]);
            // Each body must be over 40 bytes, so an empty or error-only answer cannot make both
            // sides match.
            QVERIFY(body.size() > 40);
            const QString code = entries[i].section(u',', 0, 0);
            expected += (entries[i].section(u',', 1) + u',' + code + u',').toUtf8() + body;
            if (!body.endsWith("\r\n"))
                expected += "\r\n";
        }
        QCOMPARE(ReadAll(downloadFile()), expected);
        QVERIFY(QFileInfo(downloadFile()).fileName().startsWith(QStringLiteral("20240201_18;")));
        // The first activity names the first code's place and count; the last is empty, clearing
        // the line at the end.
        QCOMPARE(view.activities.first(),
                 m_state.text(TextId::Downloading) + QStringLiteral(" 1 of 5  -  Name of AAPL,AAPL") + suffix);
        QCOMPARE(view.activities.last(), QString());
        // The range runs from 0 to one more than the five codes, and progress moves once per code
        // from 0 to 5.
        QCOMPARE(view.range, qMakePair(0, 6));
        QCOMPARE(view.progress, (QList<int>{0, 1, 2, 3, 4, 5}));

        // Only these three counters are summed; MarketData and MarketStack show credits in the
        // quota line and leave them at zero.
        const int counter = m_state.iTiingoCounter + m_state.iAlphaVantageCounter + m_state.iEodHdUsed;
        switch (static_cast<Source>(source)) {
        case Source::MarketData:
            QCOMPARE(view.quotaLines.last(), QStringLiteral("(Credits remaining:  95)"));
            QCOMPARE(counter, 0);
            break;
        case Source::MarketStack:
            QCOMPARE(view.quotaLines.last(), QStringLiteral("(Credits remaining: 95)"));
            QCOMPARE(counter, 0);
            break;
        default:
            QCOMPARE(counter, requests);
            QCOMPARE(view.quotaLines.last(), QStringLiteral("(Used: %1x this session)").arg(requests));
        }
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("kept");       // the faulty code's answer is taken
        QTest::addColumn<bool>("reported");   // a transport failure for the error log
        QTest::addColumn<QString>("reason");  // part of the reason recorded for it
        QTest::addColumn<bool>("asked");      // the code after it is asked: a rate limit that outlasts
                                              // the faulty code's waits stops the source
        QTest::newRow("error text") << "errortext" << false << false << QString() << true;
        QTest::newRow("control characters")
            << "controlchars" << false << false << u"Error:\uFFFD]0;owned\uFFFD\uFFFD[2J gone\uFFFD \uFFFD1Amoved"_qs
            << true;
        QTest::newRow("provider's limit") << "ratelimit" << false << false << QString() << false;
        QTest::newRow("429") << "http429" << false << false << QString() << false;
        QTest::newRow("500") << "http500" << false << false << QString() << true;
        QTest::newRow("unknown ticker") << "unknown" << false << false << QString() << true;
        QTest::newRow("empty data") << "empty" << false << false << QString() << true;
        QTest::newRow("binary garbage") << "garbage" << false << false << QString() << true;
        QTest::newRow("404 without a body")
            << "blank404" << false << false << u"empty answer (404 Not Found)"_qs << true;
        QTest::newRow("reset") << "reset" << false << true << QString() << true;
        QTest::newRow("silent") << "silent" << false << true << QString() << true;
        QTest::newRow("truncated") << "truncated" << false << true << QString() << true;
        QTest::newRow("slow within the time-out") << "slow:300" << true << false << QString() << true;
        QTest::newRow("203 from a cache") << "cached" << true << false << QString() << true;
        QTest::newRow("redirect to another host")
            << "redirect" << false << true << u"redirect to another host refused"_qs << true;
        QTest::newRow("endless answer") << "endless" << false << true << u"answer too large"_qs << true;
        QTest::newRow("answer over the limit") << "huge:6" << false << true << u"answer too large"_qs << true;
        QTest::newRow("long answer under the limit") << "huge:3" << true << false << QString() << true;
    }

    // The faulty code is recorded as missing, the others are downloaded (or, after a rate limit
    // that did not lift, recorded as not asked), nothing hangs, and no key or control character
    // (but line ends) reaches the error log, the missing-quotes text, a reason or a box.
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, kept);
        QFETCH(bool, reported);
        QFETCH(QString, reason);
        QFETCH(bool, asked);
        ErrorHandler handler(m_state);
        installErrorSink(&handler);
        // The faulty code sits between two good ones, so the test sees both the code before it and
        // the code after it.
        m_provider->setFault(QStringLiteral("BAD"), fault);
        m_requests = PrepareRun(
            m_state, Source::MarketStack, false,
            {QStringLiteral("AAPL,Apple"), QStringLiteral("BAD,Bad Corp"), QStringLiteral("MSFT,Microsoft")});
        RecordingRunView view;
        // Rows about an answer's size get time enough to send megabytes on a loaded machine (the
        // sanitizer run, tests side by side); the others keep the short time-out that "silent"
        // and "slow" are about.
        const bool aboutSize = fault == u"endless" || fault.startsWith(u"huge");
        // The default of the session is replaced, so "silent" and "slow" rows give up or finish
        // within a short, known time.
        const int timeoutMs = aboutSize ? 20000 : 1500;
        HttpSession session(timeoutMs);
        // 4 << 20 is 4194304 bytes; the "huge" rows expect one answer refused and one kept against
        // this limit.
        session.setAnswerLimit(qint64(4) << 20);
        QElapsedTimer clock;
        clock.start();
        m_download = GetHistKoersen(m_state, view, session, m_requests);
        // The whole run must end within the time-out plus 3.5 s, e.g. 1500 + 3500 = 5000 ms for
        // most rows, so no fault makes the loop hang.
        QVERIFY(clock.elapsed() < timeoutMs + 3500);

        const QString file = QString::fromUtf8(ReadAll(downloadFile()));
        // The first code is taken in every row; the third only when a rate limit did not stop the
        // source.
        QVERIFY(file.startsWith(QStringLiteral("Apple,AAPL,{\"pagination\"")));
        QCOMPARE(file.contains(QStringLiteral("\r\nMicrosoft,MSFT,{\"pagination\"")), asked);
        QCOMPARE(file.contains(QStringLiteral("Bad Corp,BAD,")), kept);
        QCOMPARE(m_state.sMissingQuotes.startsWith(QStringLiteral("\r\nBAD,Bad Corp")), !kept);
        // One CRLF for the faulty code when not kept plus one for the third code when not asked: a
        // "ratelimit" row gives 2, "slow:300" gives 0.
        QCOMPARE(m_state.sMissingQuotes.count(CrLf), (kept ? 0 : 1) + (asked ? 0 : 1));
        QCOMPARE(m_state.sMissingQuotes.contains(QStringLiteral("\r\nMSFT,Microsoft not asked: ")), !asked);
        const QString log = errorLog();
        // Only the rows marked reported write GetHist's error entry to the log.
        QCOMPARE(log.contains(QStringLiteral("DownloadBas.GetHist")), reported);
        QVERIFY2(kept || m_state.outcome.missing.value(0).reason.contains(reason),
                 qPrintable(m_state.outcome.missing.value(0).reason));
        for (const QString& shown : {log, m_state.sMissingQuotes, m_state.outcome.missing.value(0).reason,
                                     m_dialogs->questions.join(u'|'), m_dialogs->notifications.join(u'|')}) {
            QVERIFY2(!shown.contains(Key), qPrintable(shown));
            // Any C0 control other than tab, LF and CR, and DEL with the C1 range, may appear in
            // no shown text.
            static const QRegularExpression control(QStringLiteral("[\\x00-\\x08\\x0b\\x0c\\x0e-\\x1f\\x7f-\\x9f]"));
            QVERIFY2(!shown.contains(control), qPrintable(shown));
        }
    }

    void timeOuts_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("transferMs");  // the bound on the whole transfer
        QTest::addColumn<QString>("reason");  // why the answer was given up; empty when it was taken
        QTest::newRow("a steady trickle outlasting the silence bound")
            << u"trickle:100"_qs << HttpSession::DefaultTransferMs << QString();
        QTest::newRow("a pause longer than the silence bound")
            << u"trickle:1500"_qs << HttpSession::DefaultTransferMs << u"Nothing received for 500 ms"_qs;
        QTest::newRow("a trickle past the whole-transfer bound")
            << u"trickle:100"_qs << 700 << u"Answer not complete within 700 ms"_qs;
    }

    // An answer that keeps arriving is taken however long it takes, up to the bound on the whole
    // transfer; a request is given up when nothing arrives for the silence bound.
    void timeOuts()
    {
        QFETCH(QString, fault);
        QFETCH(int, transferMs);
        QFETCH(QString, reason);
        ErrorHandler handler(m_state);
        installErrorSink(&handler);
        m_provider->setFault(QStringLiteral("SLOW"), fault);
        m_requests = PrepareRun(m_state, Source::MarketStack, false, {QStringLiteral("SLOW,Slow Corp")});
        RecordingRunView view;
        // The first value is the silence bound, the second the whole-transfer bound; the rows'
        // reasons name these numbers.
        HttpSession session(500, transferMs);
        m_download = GetHistKoersen(m_state, view, session, m_requests);

        const QByteArray file = ReadAll(downloadFile());
        // The file holds the code's answer exactly when the row expects no reason.
        QCOMPARE(file.startsWith("Slow Corp,SLOW,{\"pagination\""), reason.isEmpty());
        QCOMPARE(m_state.outcome.missing.value(0).reason, reason);
        const QString log = errorLog();
        // A taken answer writes nothing to the log at all.
        QVERIFY2(reason.isEmpty() ? log.isEmpty() : log.contains(reason), qPrintable(log));
    }

    void stopDuringSecondCode_data()
    {
        QTest::addColumn<int>("button");
        // The row value is the button queued for the save question.
        QTest::newRow("keep") << 1;
        QTest::newRow("discard") << 2;
    }

    // Stop pressed while the second of five codes is under way: that code finishes, the loop ends
    // and the save question decides.
    void stopDuringSecondCode()
    {
        QFETCH(int, button);
        m_requests =
            PrepareRun(m_state, Source::Tiingo, false,
                       {QStringLiteral("AAPL,Apple"), QStringLiteral("IBM,IBM Corp"), QStringLiteral("MSFT,Microsoft"),
                        QStringLiteral("NVDA,Nvidia"), QStringLiteral("ORCL,Oracle")});
        RecordingRunView view;
        // The flag is set from the view's event callback, so the stop comes from inside the loop
        // while the second code is being handled.
        view.onEvents = [this](int round) {
            if (round == 2)
                m_state.bStop = true;
        };
        // Queues the button that answers the save question the stop brings up.
        m_dialogs->answers.enqueue({button, false});
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);

        // Two requests: the loop ended once the second code finished.
        QCOMPARE(m_provider->requests(), 2);
        QCOMPARE(m_dialogs->questions, QStringList{m_state.text(TextId::SaveWhatWasDownloaded)});
        // Keeping clears the stop flag; discarding leaves it set.
        QCOMPARE(m_state.bStop, button != 1);
        // Kept, the two codes downloaded are no failure; not kept, each is accounted for.
        QCOMPARE(m_state.sMissingQuotes.count(QStringLiteral("downloaded, not saved")), button == 1 ? 0 : 2);
        QCOMPARE(m_state.sMissingQuotes.contains(QStringLiteral("\r\nIBM,IBM Corp downloaded, not saved")),
                 button != 1);
        const QString file = QString::fromUtf8(ReadAll(downloadFile()));
        QVERIFY(file.startsWith(QStringLiteral("Apple,AAPL,date,")));
        QVERIFY(file.contains(QStringLiteral("\r\nIBM Corp,IBM,date,")));
        QVERIFY(!file.contains(QStringLiteral("MSFT")));
    }

    // A slow request does not hold Stop up: it is abandoned, and it and the codes after it are
    // recorded as stopped, so that the run's summary accounts for every code.
    void stopDuringSlowRequest()
    {
        // The second code is delayed far past the stop below.
        m_provider->setFault(QStringLiteral("IBM"), QStringLiteral("slow:5000"));
        m_requests = PrepareRun(
            m_state, Source::EodHd, false,
            {QStringLiteral("AAPL.US,Apple"), QStringLiteral("IBM,IBM Corp"), QStringLiteral("MSFT.US,Microsoft")});
        RecordingRunView view;
        // Stop comes 300 ms in, while the second code is still waiting for its answer.
        QTimer::singleShot(300, this, [this] { m_state.bStop = true; });
        // Answers the save question with button 2, which leaves the file not kept.
        m_dialogs->answers.enqueue({2, false});
        HttpSession session;
        QElapsedTimer clock;
        clock.start();
        m_download = GetHistKoersen(m_state, view, session, m_requests);
        // Under 2 s against the 5 s delay shows the slow request was abandoned, not waited out.
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(m_state.bStop);
        // "No" to saving: the code downloaded before the stop is accounted for too.
        QCOMPARE(m_state.sMissingQuotes,
                 QStringLiteral("\r\nIBM,IBM Corp not asked: stopped by the user"
                                "\r\nMSFT.US,Microsoft not asked: stopped by the user"
                                "\r\nAAPL.US,Apple downloaded, not saved: the user chose not to keep it"));
        QCOMPARE(m_state.outcome.codes, 3);
        QCOMPARE(m_state.outcome.missing.size(), 3);
        QCOMPARE(m_dialogs->questions, QStringList{m_state.text(TextId::SaveWhatWasDownloaded)});
        // Two requests: the first code and the abandoned one; the third code is never asked.
        QCOMPARE(m_provider->requests(), 2);
    }

    void oneFundWithNothingSelected()
    {
        m_requests = PrepareRun(m_state, Source::Tiingo, true, {QStringLiteral("AAPL,Apple")});
        // With bList off only the selected entry is asked; an index of -1 selects none, so the run
        // shows an error question and sends nothing.
        m_state.bList = false;
        m_state.cboFondsListIndex = -1;
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);
        QCOMPARE(m_dialogs->questions,
                 QStringList{m_state.text(TextId::SomethingWentWrong) + CrLf + m_state.text(TextId::SelectAnItem)});
        QCOMPARE(m_provider->requests(), 0);
    }

    void oneFundSelected()
    {
        m_requests = PrepareRun(
            m_state, Source::Tiingo, true,
            {QStringLiteral("AAPL,Apple"), QStringLiteral("IBM,IBM Corp"), QStringLiteral("MSFT,Microsoft")});
        m_state.bList = false;
        // Index 2 selects the third entry, so only its code is asked.
        m_state.cboFondsListIndex = 2;
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);
        QCOMPARE(m_provider->requests(), 1);
        QVERIFY(ReadAll(downloadFile()).startsWith("Microsoft,MSFT,ticker,"));
    }

    void marketWatchDownloadsNothing()
    {
        // The handler catches the error the run logs when the source has no requests; no download
        // file is made.
        ErrorHandler handler(m_state);
        installErrorSink(&handler);
        m_requests = PrepareRun(m_state, Source::MarketWatch, true, {QStringLiteral("AAPL,Apple")});
        RecordingRunView view;
        HttpSession session;
        m_download = GetHistKoersen(m_state, view, session, m_requests);
        QCOMPARE(m_provider->requests(), 0);
        QVERIFY(m_download.file.path.isEmpty());
        QVERIFY(errorLog().contains(QStringLiteral("frmPricegleaner.GetHistKoersen")));
    }

    void downloadFileName()
    {
        const QString folder = m_state.strTempPad;
        QString first;
        // The arguments are day, month and year, and the name begins with them and the clock's
        // hour.
        QVERIFY(GetFileName_yymmdd(1, 2, 2024, folder, first));
        QVERIFY2(QRegularExpression(QStringLiteral("^20240201_18;0\\d;\\d\\d\\.csv$")).match(first).hasMatch(),
                 qPrintable(first));
        QFile taken(folder + first);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QString second;
        // With the first name taken, the next call must choose another name that does not exist
        // yet.
        QVERIFY(GetFileName_yymmdd(1, 2, 2024, folder, second));
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(folder + second));
        // A folder that does not exist makes the call fail.
        QVERIFY(!GetFileName_yymmdd(1, 2, 2024, folder + QStringLiteral("missing/"), second));
    }

    void storageFolder()
    {
        m_state.bSavePerDir = true;
        m_state.cboDownloadListText = QStringLiteral("AEX List.csv");
        // With bSavePerDir the list "AEX List.csv" gives the sub folder "AEX/", which is created
        // on the spot.
        QCOMPARE(PrepareStorageFolder(m_state), m_state.strOpslagPad + QStringLiteral("AEX/"));
        QVERIFY(QFileInfo(m_state.strOpslagPad + QStringLiteral("AEX")).isDir());
        // From the command line without a list the plain storage folder is used.
        m_state.bCmdLine = true;
        m_state.bList = false;
        QCOMPARE(PrepareStorageFolder(m_state), m_state.strOpslagPad);
    }

    void waitWithMessages()
    {
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(WaitWithMessages(100), WaitTimeout);
        // The bound is 90 rather than 100 to allow for timer slack.
        QVERIFY(clock.elapsed() >= 90);
        bool fired = false;
        QTimer::singleShot(50, this, [&fired] { fired = true; });
        // With a condition the wait ends as soon as the condition turns true, long before the 5 s
        // bound.
        QCOMPARE(WaitWithMessages(5000, [&fired] { return fired; }), WaitObject0);
        QVERIFY(clock.elapsed() < 2000);
    }
};

// A QCoreApplication without a GUI is enough for the event loops, timers and network access the
// tests use.
QTEST_GUILESS_MAIN(tst_Download)
#include "tst_download.moc"
