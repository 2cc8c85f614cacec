// The ticker search without windows: the search frame's rules, the answers of the three sources
// read into result lines, the refusals told as the provider's reason, and the requests as the fake
// provider receives them.
#include "FakeProvider.h"

#include "lists/TickerSearch.h"
#include "state/AppState.h"
#include "support/ScriptedDialogs.h"
#include "texts/Texts.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

// Registering Source with the meta-type system lets it serve as a QTest data column, as
// addColumn<Source> and QFETCH(Source, …) below require.
Q_DECLARE_METATYPE(Source)

namespace {
// The same key goes into all three key fields of the state; keyWithUrlCharacters swaps the
// provider's key for another and puts this one back when it ends.
const QString Key = QStringLiteral("fake-key");
// A marker that is never a result line, so a search that yields no SearchResults can be compared
// with QCOMPARE like one that does.
const QString Refused = QStringLiteral("(refused)");

// The lines of a result, or Refused for an answer that holds none.
QStringList Lines(const std::optional<SearchResults>& results)
{
    // Folding nullopt into a one-element list lets a single list comparison tell "refused" apart
    // from "NothingFound" and from real lines.
    return results ? results->lines : QStringList{Refused};
}
}  // namespace

// Runs the ticker search without any widget: the answer readers and list sizing as plain
// functions, and TickerSearch against a local fake provider that plays the three sources and
// records the last request target.
class tst_TickerSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeProvider> m_provider;
    // Passed by reference into each TickerSearch, which reads it live: frameRules changes the
    // language after construction and sees the new title, and the search counters land here.
    AppState m_state;

    // Because init calls this before every test function and every data row, the counters checked
    // in searchesEachSource and tellsTheProvidersReason always start from zero.
    void freshState()
    {
        m_state = AppState();
        // The titles, tooltips and notifications below are compared as English text, so the
        // language has to be set before any TickerSearch is built.
        ApplyLanguageTexts(m_state, QStringLiteral("English"));
        m_state.sTiingoAPIkey = m_state.sAvAPIkey = m_state.sEodHdAPIkey = Key;
        m_state.source = Source::MarketData;  // the main window's source is none of the searched ones
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The provider answers from the shared sample files, which is where the seven EODHD lines
        // for "apple" and the Golden Apple line come from.
        m_provider = std::make_unique<FakeProvider>(QStringLiteral(PG_SHARED_SAMPLES));
        const quint16 port = m_provider->start();
        // A port of zero means the provider could not listen; QVERIFY then stops the whole test
        // case before any endpoint is set.
        QVERIFY(port != 0);
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
        // Each of the three endpoint variables is pointed at the local provider, so every search
        // in the test functions is recorded by lastTarget().
        for (const char* name :
             {"PRICEGLEANER_ENDPOINT_TIINGO", "PRICEGLEANER_ENDPOINT_ALPHAVANTAGE", "PRICEGLEANER_ENDPOINT_EODHD"})
            qputenv(name, base);
    }

    void init()
    {
        // Runs before each test function and each data row, so a fault or last target left by one
        // case is not seen by the next.
        m_provider->clear();
        freshState();
    }

    void readsEachSourcesAnswer_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("lines");
        // For Tiingo and Alpha Vantage answers the rows expect lastLine to equal the number of
        // lines; for EODHD answers they expect one less, and zero for NothingFound everywhere.
        QTest::addColumn<int>("lastLine");
        const QString tiingoHeader =
            QStringLiteral("name,ticker,permaTicker,openFIGIComposite,assetType,isActive,countryCode\n");
        const QString avHeader =
            QStringLiteral("symbol,name,type,region,marketOpen,marketClose,timezone,currency,matchScore\r\n");

        // Two rows with the same ticker and name are both kept; the ticker column comes first in
        // the line although the name column comes first in the header.
        QTest::newRow("Tiingo: the ticker before the name")
            << Source::Tiingo
            << tiingoHeader
                   + QStringLiteral("Apple Inc,AAPL,US000000000038,BBG000B9XRY4,Stock,True,US\n"
                                    "Apple Inc,AAPL,CA000000137372,,Stock,True,CA\n")
            << QStringList{QStringLiteral("AAPL,Apple Inc"), QStringLiteral("AAPL,Apple Inc")} << 2;
        // CSV quoting: the commas inside the quotes stay in the name and each doubled quote
        // becomes a single one.
        QTest::newRow("Tiingo: a quoted name keeps its comma")
            << Source::Tiingo << tiingoHeader + QStringLiteral("\"Apple, Inc \"\"new\"\"\",AAPL,X,,Stock,True,US\n")
            << QStringList{QStringLiteral("AAPL,Apple, Inc \"new\"")} << 1;
        // Only two columns, in an order unlike the full header, still give ticker then name, so
        // the columns are located by their header names.
        QTest::newRow("Tiingo: columns found by the header")
            << Source::Tiingo << QStringLiteral("ticker,name\nMSFT,Microsoft Corp\n")
            << QStringList{QStringLiteral("MSFT,Microsoft Corp")} << 1;
        // An empty JSON array yields the single NothingFound line, not a refusal.
        QTest::newRow("Tiingo: nothing matched")
            << Source::Tiingo << QStringLiteral("[]") << QStringList{NothingFound} << 0;
        // A JSON object instead of CSV counts as a refusal; tellsTheProvidersReason checks that
        // its text reaches the user.
        QTest::newRow("Tiingo: its refusal")
            << Source::Tiingo << QStringLiteral("{\"detail\":\"Invalid token.\"}") << QStringList{Refused} << 0;
        // The trailing empty CRLF line adds no result, so two lines remain.
        QTest::newRow("Alpha Vantage: symbol, then name")
            << Source::AlphaVantage
            << avHeader
                   + QStringLiteral("AAPL,Apple Inc,Equity,United States,09:30,16:00,UTC-05,USD,0.8889\r\n"
                                    "AAPL34.SAO,Apple Inc,Equity,Brazil/Sao Paolo,10:00,17:30,UTC-03,BRL,0.6154\r\n"
                                    "\r\n")
            << QStringList{QStringLiteral("AAPL,Apple Inc"), QStringLiteral("AAPL34.SAO,Apple Inc")} << 2;
        QTest::newRow("Alpha Vantage: the header alone")
            << Source::AlphaVantage << avHeader << QStringList{NothingFound} << 0;
        // The daily-limit notice comes as a JSON object in place of the CSV and reads as a
        // refusal.
        QTest::newRow("Alpha Vantage: its daily limit")
            << Source::AlphaVantage
            << QStringLiteral("{\n    \"Information\": \"Our standard API rate limit is 25 requests per day.\"\n}")
            << QStringList{Refused} << 0;
        // A line without a comma becomes a NothingFound entry in place but still counts, so the
        // IBM line follows it and lastLine is 2.
        QTest::newRow("Alpha Vantage: a line without a comma")
            << Source::AlphaVantage << avHeader + QStringLiteral("odd\r\nIBM,International Business Machines\r\n")
            << QStringList{NothingFound, QStringLiteral("IBM,International Business Machines")} << 2;
        // The second object lists Name before Exchange and Code, so members are read by name; the
        // escaped quotes, comma and braces survive into the line.
        QTest::newRow("EODHD: code.exchange,name by member name")
            << Source::EodHd
            << QStringLiteral(
                   "[{\"Code\":\"AAPL\",\"Exchange\":\"US\",\"Name\":\"Apple Inc\",\"Type\":\"Common Stock\","
                   "\"Country\":\"USA\",\"Currency\":\"USD\",\"ISIN\":null,\"previousClose\":175.78,\"isPrimary\":true}"
                   ","
                   "{\"Name\":\"Odd \\\"Co\\\", {Ltd}\",\"Exchange\":\"LSE\",\"Code\":\"ODD\"}]")
            << QStringList{QStringLiteral("AAPL.US,Apple Inc"), QStringLiteral("ODD.LSE,Odd \"Co\", {Ltd}")} << 1;
        // ESC, BEL and U+009B in the name each become U+FFFD, while the "[2J" after ESC stays as
        // plain text.
        QTest::newRow("EODHD: a name's control characters are shown, not obeyed")
            << Source::EodHd
            << QStringLiteral("[{\"Code\":\"EVIL\",\"Exchange\":\"US\",\"Name\":\"Evil\\u001b[2J\\u0007 Inc\\u009b\"}]")
            << QStringList{QString::fromUtf16(u"EVIL.US,Evil\uFFFD[2J\uFFFD Inc\uFFFD")} << 0;
        QTest::newRow("EODHD: an empty array")
            << Source::EodHd << QStringLiteral("[]") << QStringList{NothingFound} << 0;
        QTest::newRow("EODHD: an error object")
            << Source::EodHd << QStringLiteral("{\"error\":\"limit\"}") << QStringList{Refused} << 0;
        QTest::newRow("EODHD: a plain refusal")
            << Source::EodHd << QStringLiteral("Unauthenticated") << QStringList{Refused} << 0;
        // An HTML page from any source counts as a refusal, not as an empty result.
        QTest::newRow("a web page") << Source::Tiingo
                                    << QStringLiteral("<html><head><title>Down, sorry</title></head></html>")
                                    << QStringList{Refused} << 0;
    }

    void readsEachSourcesAnswer()
    {
        QFETCH(Source, source);
        QFETCH(QString, answer);
        QFETCH(QStringList, lines);
        QFETCH(int, lastLine);
        // lastLine is compared only when there are results; a refused answer has nothing to
        // compare.
        const std::optional<SearchResults> results = ReadSearchAnswer(source, answer);
        QCOMPARE(Lines(results), lines);
        if (results)
            QCOMPARE(results->lastLine, lastLine);
    }

    void sizesTheList_data()
    {
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("twips");
        // Zero results leave the height as it was, whatever the current value.
        QTest::newRow("nothing found keeps the height") << 0 << 1020 << 1020;
        // From one to three results the expected height is 1020 even when the current height is
        // larger.
        QTest::newRow("one result") << 1 << 2490 << 1020;
        QTest::newRow("three results") << 3 << 2490 << 1020;
        // From four to nine results the expected height grows by 1050 over five lines, 210 per
        // line; ten would reach 2520 and is held at 2490.
        QTest::newRow("four results") << 4 << 1020 << 1260;
        QTest::newRow("nine results") << 9 << 1020 << 2310;
        QTest::newRow("ten results, at most 2490") << 10 << 1020 << 2490;
    }

    void sizesTheList()
    {
        QFETCH(int, lastLine);
        QFETCH(int, current);
        QFETCH(int, twips);
        QCOMPARE(ResultListTwips(lastLine, current), twips);
    }

    // No source: typing is never interrupted, the frame's title asks for a source and Search is
    // off; a source and a text enable Search, the title and the tooltip name the source, and only
    // EODHD shows the bonds box.
    void frameRules()
    {
        // Collects every notification instead of showing it; the check at the end proves typing
        // without a source raised none.
        ScriptedDialogs dialogs;
        TickerSearch search(m_state);
        search.SetText(QStringLiteral("a"));
        search.SetText(QStringLiteral("ap"));
        search.SetText(QStringLiteral("app"));
        QCOMPARE(search.frameTitle(), QStringLiteral("Please select a source for the search"));
        QVERIFY(!search.searchEnabled() && search.sourceIndex() == -1);
        QVERIFY(!search.Search());

        // Option 2 is EODHD, the only source for which the bonds box is shown.
        search.ChooseSource(2);
        QVERIFY(search.searchEnabled() && search.bondsShown());
        QCOMPARE(search.searchToolTip(), QStringLiteral("Search with EODHD"));
        QCOMPARE(search.frameTitle(), QStringLiteral("Search for ticker using EODHD"));
        search.ChooseSource(1);
        QVERIFY(!search.bondsShown());
        QCOMPARE(search.searchToolTip(), QStringLiteral("Search with Alpha Vantage"));
        QCOMPARE(search.frameTitle(), QStringLiteral("Search for ticker using Alpha Vantage"));
        // An option past the last one falls back to Tiingo, at index 0.
        search.ChooseSource(7);
        QCOMPARE(search.source(), Source::Tiingo);
        QCOMPARE(search.sourceIndex(), 0);
        // Clearing the text turns Search off even with a source chosen; any text turns it on
        // again.
        search.SetText(QString());
        QVERIFY(!search.searchEnabled());
        search.SetText(QStringLiteral("x"));
        QVERIFY(search.searchEnabled());
        QVERIFY(dialogs.notifications.isEmpty());

        // The title changes on the existing object, so TickerSearch reads its texts from the
        // shared state each time and does not copy them.
        ApplyLanguageTexts(m_state, QStringLiteral("Nederlands"));
        QCOMPARE(search.frameTitle(), QStringLiteral("Zoek ticker met Tiingo"));
    }

    // The source chosen when the editor opens: the main window's when it can be searched with a
    // key, else the first with a key, else none.
    void defaultSource_data()
    {
        QTest::addColumn<int>("mainSource");  // -1: none chosen
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("chosen");
        const QStringList all{QStringLiteral("tiingo"), QStringLiteral("av"), QStringLiteral("eodhd")};
        QTest::newRow("the main window's") << int(Source::AlphaVantage) << all << 1;
        // MarketData cannot be searched, so the first source with a key, Tiingo, is chosen.
        QTest::newRow("main window's not searchable") << int(Source::MarketData) << all << 0;
        // Tiingo is the main window's source but has no key, so the first source that has one,
        // EODHD, is chosen.
        QTest::newRow("main window's without a key")
            << int(Source::Tiingo) << QStringList{QStringLiteral("eodhd")} << 2;
        QTest::newRow("none chosen, one key") << -1 << QStringList{QStringLiteral("av")} << 1;
        // Without any key nothing is chosen, even though EODHD is the main window's source.
        QTest::newRow("no key at all") << int(Source::EodHd) << QStringList{} << -1;
    }

    void defaultSource()
    {
        QFETCH(int, mainSource);
        QFETCH(QStringList, keys);
        m_state.sTiingoAPIkey = keys.contains(QStringLiteral("tiingo")) ? Key : QString();
        m_state.sAvAPIkey = keys.contains(QStringLiteral("av")) ? Key : QString();
        m_state.sEodHdAPIkey = keys.contains(QStringLiteral("eodhd")) ? Key : QString();
        // -1 stands for no main-window source, stored as an empty optional.
        m_state.source = mainSource < 0 ? std::nullopt : std::optional(static_cast<Source>(mainSource));
        TickerSearch search(m_state);
        search.ChooseDefaultSource();
        // QTEST compares with the "chosen" column of the current row directly.
        QTEST(search.sourceIndex(), "chosen");
    }

    // Against the fake provider: each source's results, the search text sent whole as one value
    // with the key intact, the bonds choice, and the count on the source searched.
    void searchesEachSource()
    {
        ScriptedDialogs dialogs;
        TickerSearch search(m_state);
        search.ChooseSource(0);
        search.SetText(QStringLiteral("AAPL"));
        QCOMPARE(Lines(search.Search()),
                 (QStringList{QStringLiteral("AAPL,Apple Inc"), QStringLiteral("AAPL,Apple Inc")}));

        search.ChooseSource(1);
        QCOMPARE(Lines(search.Search()),
                 (QStringList{QStringLiteral("AAPL,Apple Inc"), QStringLiteral("AAPL34.SAO,Apple Inc")}));

        search.ChooseSource(2);
        search.SetText(QStringLiteral("apple"));
        const QStringList eodhd = Lines(search.Search());
        // The sample EODHD answer for "apple" holds seven results.
        QCOMPARE(eodhd.size(), 7);
        QCOMPARE(eodhd.first(), QStringLiteral("AAPL.US,Apple Inc"));
        // Without SetBondsOnly the request still carries bonds_only, with the value 0.
        QVERIFY(m_provider->lastTarget().contains("bonds_only=0"));
        search.SetBondsOnly(true);
        search.SetText(QStringLiteral("Golden Apple Oil & Gas"));
        QCOMPARE(Lines(search.Search()), QStringList{NothingFound});
        // The whole target: blanks become %20 and "&" becomes %26, so the name stays one path
        // segment; the key, limit, bonds choice and format follow as query items.
        QCOMPARE(m_provider->lastTarget(), QByteArray("/api/search/Golden%20Apple%20Oil%20%26%20Gas?api_token=fake-key"
                                                      "&limit=100&bonds_only=1&fmt=json"));

        // "&", "#", "+" and "%" stay in the search text; the key arrives as it was.
        search.ChooseSource(0);
        // The text tries to add its own token item; it is encoded as part of query, so the only
        // token parameter is the key.
        search.SetText(QStringLiteral("AT&T #1+%&token=x"));
        QCOMPARE(Lines(search.Search()), QStringList{NothingFound});
        QCOMPARE(
            m_provider->lastTarget(),
            QByteArray("/tiingo/utilities/search?query=AT%26T%20%231%2B%25%26token%3Dx&format=csv&token=fake-key"));
        search.SetText(QStringLiteral("Golden Apple Oil & Gas"));
        QCOMPARE(Lines(search.Search()), QStringList{QStringLiteral("GAPJ,Golden Apple Oil & Gas Inc")});

        // Counts: Tiingo was searched for AAPL, the AT&T text and Golden Apple, giving 3; Alpha
        // Vantage once; EODHD for apple and Golden Apple, giving 2.
        QCOMPARE(m_state.iTiingoCounter, 3);
        QCOMPARE(m_state.iAlphaVantageCounter, 1);
        QCOMPARE(m_state.iEodHdUsed, 2);
        QVERIFY(dialogs.notifications.isEmpty());
    }

    // A key holding "&", "#", "+" and a blank reaches each source whole, percent-encoded.
    void keyWithUrlCharacters()
    {
        ScriptedDialogs dialogs;
        const QString key = QStringLiteral("K3y&S3cr3t#P4rt+W1th Bl4nk");
        m_provider->setKey(key);
        // QVERIFY returns from the function on failure, so the guard is what puts the provider's
        // key back for the later tests.
        const auto restore = qScopeGuard([this] { m_provider->setKey(Key); });
        m_state.sTiingoAPIkey = m_state.sAvAPIkey = m_state.sEodHdAPIkey = key;
        TickerSearch search(m_state);
        search.SetText(QStringLiteral("apple"));
        for (int option = 0; option < 3; ++option) {
            search.ChooseSource(option);
            const std::optional<SearchResults> results = search.Search();
            // On failure the message shows any notification raised, which usually holds the
            // provider's reason.
            QVERIFY2(results && results->lines.first() != NothingFound, qPrintable(dialogs.notifications.join(u'|')));
            // The same encoded key is expected for every source: "&" as %26, "#" as %23, "+" as
            // %2B and the blank as %20.
            QVERIFY2(m_provider->lastTarget().contains("=K3y%26S3cr3t%23P4rt%2BW1th%20Bl4nk"),
                     m_provider->lastTarget().constData());
        }
        QVERIFY(dialogs.notifications.isEmpty());
    }

    void tellsTheProvidersReason_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("wrongKey");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Tiingo, wrong key") << 0 << true << QStringLiteral("Invalid token.");
        QTest::newRow("Tiingo, rate limit")
            << 0 << false
            << QStringLiteral("Error: You have run over your hourly request allocation. "
                              "Please upgrade at https://api.tiingo.com/pricing to "
                              "have your limits increased.");
        QTest::newRow("Alpha Vantage, wrong key")
            << 1 << true
            << QStringLiteral("the parameter apikey is invalid or missing. Please claim your free API key on "
                              "(https://www.alphavantage.co/support/#api-key).");
        QTest::newRow("Alpha Vantage, rate limit") << 1 << false << QStringLiteral("Your rate limit is reached");
        QTest::newRow("EODHD, wrong key") << 2 << true << QStringLiteral("Unauthenticated");
        QTest::newRow("EODHD, rate limit")
            << 2 << false << QStringLiteral("You exceeded your daily API requests limit.");
    }

    void tellsTheProvidersReason()
    {
        QFETCH(int, option);
        QFETCH(bool, wrongKey);
        QFETCH(QString, reason);
        ScriptedDialogs dialogs;
        if (wrongKey)
            m_state.sTiingoAPIkey = m_state.sAvAPIkey = m_state.sEodHdAPIkey = QStringLiteral("wrong-key");
        // The fault is tied to the search text set below, so only this search meets it.
        m_provider->setFault(QStringLiteral("LIMIT"), QStringLiteral("ratelimit"));
        TickerSearch search(m_state);
        search.ChooseSource(option);
        search.SetText(QStringLiteral("limit"));
        // A refused search returns no results rather than NothingFound.
        QVERIFY(!search.Search());
        // The provider's own reason is shown, exactly once and unaltered.
        QCOMPARE(dialogs.notifications, QStringList{reason});
        // Refused searches are not counted for Tiingo or EODHD.
        QCOMPARE(m_state.iTiingoCounter + m_state.iEodHdUsed, 0);
    }

    // Taking a result: nothing selected keeps the window, "Nothing found" cannot be taken, and a
    // name that holds a comma is cut there.
    void takingAResult()
    {
        ScriptedDialogs dialogs;
        QString code = QStringLiteral("kept");
        QString name = QStringLiteral("kept");
        // A null pointer means no list row is selected; the window stays and code and name are
        // left alone.
        QCOMPARE(TakeSearchResult(m_state, nullptr, code, name), TakenResult::NothingSelected);
        // NothingFound is refused as an entry as well, also with a notification and without
        // touching code or name.
        QCOMPARE(TakeSearchResult(m_state, &NothingFound, code, name), TakenResult::NotPossible);
        QCOMPARE(code + name, QStringLiteral("keptkept"));
        // Each refusal raises one notification, in the order the calls were made.
        QCOMPARE(dialogs.notifications, (QStringList{QStringLiteral("Nothing selected"),
                                                     QStringLiteral("Not possible with the selected item")}));
        const QString odd = QStringLiteral("ODD.LSE,Odd Co, Ltd");
        // The code is cut at the first comma and the name at the next one: "ODD.LSE,Odd Co, Ltd"
        // gives "ODD.LSE" and "Odd Co".
        QCOMPARE(TakeSearchResult(m_state, &odd, code, name), TakenResult::Entry);
        QCOMPARE(code + u'|' + name, QStringLiteral("ODD.LSE|Odd Co"));
    }
};

// Runs under a core application without widgets; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(tst_TickerSearch)
#include "tst_tickersearch.moc"
