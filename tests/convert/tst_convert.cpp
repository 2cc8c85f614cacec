/*
 * Tests the quote conversion routines: line-end and blank-line clean-up, decimal trimming, the
 * conversion of each source's download answers into the standard seven-field lines, reading and
 * writing of date formats, sorting by date and removal of repeated dates. Downloads are put
 * together from shared sample files as tagged records, in the shape the download loop writes them.
 * Converted text is either compared whole or reduced by blocks() to one summary per code. Most
 * tests get their AppState from SampleRunState, passing a source key and the latest, all-in-one
 * and ascending switches. Data-driven tests pair a _data function with the test function of the
 * same name.
 */
#include "convert/Dates.h"
#include "convert/MarketstackJson.h"
#include "convert/ProviderConverters.h"
#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "convert/SourceConverters.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "texts/Texts.h"

#include "support/Rng.h"
#include "support/SampleState.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The standard format's line end; the checks below split on it and test for doubled, leading and
// trailing ones.
const QString CRLF = QStringLiteral("\r\n");

// Reads a sample answer from the shared samples directory. A missing file stops the whole run with
// qFatal, so no test can end up comparing against empty text.
QString sample(const QString& name)
{
    QFile file(QStringLiteral(PG_SHARED_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// One download record as the download loop writes it: tag, comma, answer, CR LF unless present.
QString record(const QString& tag, const QString& answer)
{
    // The CR LF is added only when the answer lacks one, so a sample that already ends in CR LF
    // does not gain a blank line. For example, tag "Apple,AAPL" and answer "x\r\n" give
    // "Apple,AAPL,x\r\n".
    return tag + u',' + answer + (answer.endsWith(CRLF) ? QString() : CRLF);
}

// Takes tag and sample-file name pairs and concatenates their records in the order given.
QString records(const QStringList& tagsAndSamples)
{
    QString text;
    // The bound k + 1 < size skips a trailing tag that has no file name after it.
    for (qsizetype k = 0; k + 1 < tagsAndSamples.size(); k += 2)
        text += record(tagsAndSamples[k], sample(tagsAndSamples[k + 1]));
    return text;
}

// The standard text summarised per block: "header|data lines|first data line|last data line".
// Every data line must have seven fields and a YYYY-MM-DD date.
QStringList blocks(const QString& standard, bool av)
{
    // One summary per header line. Data lines that come before the first header are still checked,
    // but they appear in no summary.
    QStringList out;
    QStringList data;
    QString header;
    // Emits the pending block only after a header has been seen. With no data lines, value()
    // returns empty strings, which gives "header|0||" as in the eodhd row with NA values.
    const auto close = [&] {
        if (!header.isEmpty())
            out << header + u'|' + QString::number(data.size()) + u'|' + data.value(0) + u'|'
                       + data.value(data.size() - 1);
        data.clear();
    };
    // A text that ended in CR LF would split into a final empty line, and that line would be
    // reported as BAD LINE. samples() checks line ends separately for the same reason.
    for (const QString& line : standard.split(CRLF)) {
        // Only zero versus non-zero is used here. The av flag selects recognition of
        // timestamp-style headers over Date-style ones.
        if (FindHeaderColumns(line, av) > 0) {
            close();
            header = line;
            continue;
        }
        // A bad line is reported but still counted and kept as a data line, so the expected lists
        // fail on it in two ways.
        if (line.count(u',') != 6 || QDate::fromString(line.left(10), u"yyyy-MM-dd").isNull())
            out << u"BAD LINE: "_s + line;
        data << line;
    }
    close();
    return out;
}
}  // namespace

class tst_Convert : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs initTestCase before any test function, so every test starts from the same Clock
    // state.
    void initTestCase() { Clock::reset(); }

    void lineRoutines();
    void trimDecimals_data();
    void trimDecimals();
    void samples_data();
    void samples();
    void exactSmallAnswers_data();
    void exactSmallAnswers();
    void avRangeAndLatestMerge();
    void marketstackByLabel();
    void garbageNeverCrashes_data();
    void garbageNeverCrashes();
    void hugeAnswerConvertsCompletely();

    void dateFormatsRoundTrip_data();
    void dateFormatsRoundTrip();
    void convertDatumRules_data();
    void convertDatumRules();
    void sortKeys_data();
    void sortKeys();
    void monthNamesAndCounting();

    void sortQuotedata_data();
    void sortQuotedata();
    void sortDelimiterMessage();
    void removeDoubles_data();
    void removeDoubles();
};

void tst_Convert::lineRoutines()
{
    // Line ends of every kind, blank lines and breaks at both ends all come out as one CR LF.
    QString lf = QStringLiteral("\n\na,b\nc,d\n\n\ne\n");
    // Lone CRs, lone LFs, CR LF and the mixed LF CR pair each count as one line break. Runs of
    // breaks collapse, and breaks at either end go.
    QString cr = QStringLiteral("a,b\rc,d\r\re\r");
    QString crlf = QStringLiteral("\r\na,b\r\nc,d\r\n\r\ne\r\n");
    QString mixed = QStringLiteral("a,b\n\rc,d\r\n\ne");
    for (QString* t : {&lf, &cr, &crlf, &mixed}) {
        // Unix2DOS reports success for all four texts, then each must equal the same result.
        QVERIFY(Unix2DOS(*t));
        QCOMPARE(*t, QStringLiteral("a,b\r\nc,d\r\ne"));
    }

    QString t = QStringLiteral("\r\n\r\na\r\n\r\n\r\nb\r\n\r\n");
    // The trace shows what the flags do. With (false, true) the leading blank lines go and the
    // runs collapse to one break, but one trailing CR LF stays. The first flag governs the end and
    // the second the start.
    RemoveEmptyLines(t, false, true);
    QCOMPARE(t, QStringLiteral("a\r\nb\r\n"));
    // With only the end flag set, the trailing CR LF left by the previous call is removed.
    RemoveEmptyLines(t, true, false);
    QCOMPARE(t, QStringLiteral("a\r\nb"));

    // Against the plain definition, on texts long enough for the eight-at-a-time scans: runs of
    // CR LF anywhere (at the start, across every eight-character boundary), lone CRs and LFs.
    Rng rng{7};
    // Seed 7 makes the 3000 random texts the same on every run. chance(60) favours CR LF, so runs
    // of breaks are common. Up to 39 tokens, some of two characters, cross several eight-character
    // boundaries.
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = rng.below(40);
        for (int k = 0; k < length; ++k)
            text += QStringList{QStringLiteral("\r\n"), QStringLiteral("x"), QStringLiteral("\r"),
                                QStringLiteral("\n")}[rng.chance(60) ? 0 : rng.below(4)];
        // Reference model: only CR LF pairs count as line ends here, and lone CRs and LFs stay
        // untouched.
        QString expected = text;
        // The loop is needed because one replace pass turns three CR LFs into two, which must
        // collapse again.
        while (expected.contains(QStringLiteral("\r\n\r\n")))
            expected.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
        // At most one CR LF can remain at each end after the collapsing, so a single strip at each
        // end is enough.
        if (expected.startsWith(QStringLiteral("\r\n")))
            expected.remove(0, 2);
        if (expected.endsWith(QStringLiteral("\r\n")))
            expected.chop(2);
        // Both flags are set, so the result must match the model with both ends stripped.
        RemoveEmptyLines(text, true, true);
        QCOMPARE(text, expected);
    }

    QString r = QStringLiteral("1\r\n2\r\n3");
    // Reversal of a three-line text reports true.
    QVERIFY(ReverseLines(r));
    QCOMPARE(r, QStringLiteral("3\r\n2\r\n1"));
    QString single = QStringLiteral("1");
    // A single line has nothing to reverse: the call reports false and leaves the text as it was.
    QVERIFY(!ReverseLines(single));
    QCOMPARE(single, QStringLiteral("1"));

    const QStringList lines = {QStringLiteral("2024-01-02,1"), QString(), QStringLiteral("2024-01-03,2")};
    // The header comes first, the empty line is dropped, and every line, the last included, ends
    // in CR LF. With the fourth argument false, the given order is reversed.
    QCOMPARE(FinishBlock(lines, QStringLiteral("H"), true, false),
             QStringLiteral("H\r\n2024-01-03,2\r\n2024-01-02,1\r\n"));
    // With the fourth argument true, the lines keep the order they were given in.
    QCOMPARE(FinishBlock(lines, QStringLiteral("H"), true, true),
             QStringLiteral("H\r\n2024-01-02,1\r\n2024-01-03,2\r\n"));

    // A header line gives a non-zero result, and a data line gives zero. blocks() relies on that
    // difference.
    QCOMPARE(FindHeaderColumns(u"Apple,AAPL,TimeStamp,Open,high", true), 12);
    QCOMPARE(FindHeaderColumns(u"Apple,AAPL,Date,Open", false), 11);
    QCOMPARE(FindHeaderColumns(u"2024-01-02,1,2,3,4,4,5", false), 0);

    // More than six columns: the sixth is the volume, the rest is dropped.
    QCOMPARE(NormalizeLine(u"2024-01-05 16:00:00,1.5,2,1,1.25,900,7,8", true),
             QStringLiteral("2024-01-05,1.50,2,1,1.25,1.25,900"));
    // One value still yields seven fields: the missing ones stay empty, and "1.5" is padded to
    // "1.50".
    QCOMPARE(NormalizeLine(u"2024-01-05,1.5", false), QStringLiteral("2024-01-05,1.50,,,,,"));
}

void tst_Convert::trimDecimals_data()
{
    // The rule is that trailing zeros go down to two fraction digits, one digit is padded to two,
    // and longer fractions stay. Whole numbers, empty text and text with a second point are left
    // alone, and a bare point becomes ".00".
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("fraction zeros") << u"12.500000"_s << u"12.50"_s;
    QTest::newRow("all zeros") << u"12.000"_s << u"12.00"_s;
    QTest::newRow("one digit") << u"12.3"_s << u"12.30"_s;
    QTest::newRow("kept") << u"12.345"_s << u"12.345"_s;
    QTest::newRow("whole") << u"100"_s << u"100"_s;
    QTest::newRow("small") << u"0.10000"_s << u"0.10"_s;
    QTest::newRow("empty") << u""_s << u""_s;
    QTest::newRow("second point") << u"1.50.7"_s << u"1.50.7"_s;
    QTest::newRow("point only") << u"."_s << u".00"_s;
}

void tst_Convert::trimDecimals()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // TrimDecimals changes its argument in place, so the fetched value itself is compared.
    TrimDecimals(in);
    QCOMPARE(in, out);
}

void tst_Convert::samples_data()
{
    // vandaag asks for latest quotes rather than history. download is built from sample files, and
    // expected holds one blocks() summary per code.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("vandaag");
    QTest::addColumn<bool>("allInOne");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QStringList>("expected");

    // The header av uses for the plain daily series; the adjusted series header below has three
    // more columns.
    const QString avHeader = QStringLiteral("timestamp,open,high,low,close,volume");
    const QString avAdjHeader =
        QStringLiteral("timestamp,open,high,low,close,adjusted_close,volume,dividend_amount,split_coefficient");
    const QString msft31 = QStringLiteral("2024-01-31,381.51,389.11,381.49,387.64,387.64,19894276");
    const QString msft02 = QStringLiteral("2024-01-02,370.61,371.99,369.72,371.47,371.47,16364415");
    // The adjusted series has its volume in the seventh column, after adjusted_close.
    const QString aapl31 = QStringLiteral("2024-01-31,175.60,176.15,175.25,175.78,175.78,73462203");
    const QString aapl02 = QStringLiteral("2024-01-02,186.06,187.86,185.54,186.83,186.83,75080650");
    // Two codes in one download, each answer prefixed with its "name,code" tag.
    const QString avDownload =
        records({u"Microsoft,MSFT"_s, u"av-daily-MSFT.csv"_s, u"Apple,AAPL"_s, u"av-daily-adjusted-AAPL.csv"_s});
    // Outside all-in-one mode the answer's own order stays: av answers newest first, so line one
    // is 2024-01-31 even though ascending is set.
    QTest::newRow("av history") << u"av"_s << false << false << true << avDownload
                                << QStringList{u"Microsoft,MSFT,"_s + avHeader + u"|21|"_s + msft31 + u"|"_s + msft02,
                                               u"Apple,AAPL,"_s + avAdjHeader + u"|21|"_s + aapl31 + u"|"_s + aapl02};
    // In all-in-one mode the ascending flag decides the order, here oldest first.
    QTest::newRow("av all in one, oldest first")
        << u"av"_s << false << true << true << avDownload
        << QStringList{u"Microsoft,MSFT,"_s + avHeader + u"|21|"_s + msft02 + u"|"_s + msft31,
                       u"Apple,AAPL,"_s + avAdjHeader + u"|21|"_s + aapl02 + u"|"_s + aapl31};
    // Latest quotes from the intraday series: the 40 bars of the day as one daily bar.
    const QString merged = QStringLiteral("2024-01-31,175.7354,176.835,174.3792,175.8313,175.8313,34073202");
    // The whole intraday answer collapses to one dated line, so the first and last data lines are
    // the same.
    QTest::newRow("av latest intraday") << u"av"_s << true << false << true
                                        << records({u"Apple,AAPL"_s, u"av-intraday-AAPL.csv"_s})
                                        << QStringList{u"Apple,AAPL,"_s + avHeader + u"|1|"_s + merged + u"|"_s
                                                       + merged};
    // Latest quotes taken from a daily series keep only the newest day, 2024-01-31.
    QTest::newRow("av latest daily series")
        << u"av"_s << true << true << true << records({u"Microsoft,MSFT"_s, u"av-daily-MSFT.csv"_s})
        << QStringList{u"Microsoft,MSFT,"_s + avHeader + u"|1|"_s + msft31 + u"|"_s + msft31};

    // The header carries its own leading comma because the expected summaries join it straight
    // onto the tag.
    const QString tiingoHeader = QStringLiteral(",Date,AdjOpen,AdjHigh,AdjLow,AdjClose,AdjClose,AdjVolume");
    const QString tAapl02 =
        QStringLiteral("2024-01-02,185.336735409314,187.129738331687,184.818756787295,186.103742214996,"
                       "186.103742214996,75080650");
    const QString tAapl31 =
        QStringLiteral("2024-01-31,174.917396204856,175.465258208915,174.568756747728,175.096696497093,"
                       "175.096696497093,73462203");
    const QString tMsft02 =
        QStringLiteral("2024-01-02,368.193669958455,369.564672534054,367.309472645206,369.048062867886,"
                       "369.048062867886,16364415");
    const QString tMsft31 =
        QStringLiteral("2024-01-31,379.022603345431,386.573052312497,379.002733742886,385.112636525446,"
                       "385.112636525446,19894276");
    // Tiingo's adjusted values come through at full precision, without trimming.
    const QString tiingoDownload =
        records({u"Apple Inc,AAPL"_s, u"tiingo-daily-AAPL.csv"_s, u"Microsoft,MSFT"_s, u"tiingo-daily-MSFT.csv"_s});
    QTest::newRow("tiingo history") << u"tiingo"_s << false << false << true << tiingoDownload
                                    << QStringList{
                                           u"Apple Inc,AAPL"_s + tiingoHeader + u"|21|"_s + tAapl02 + u"|"_s + tAapl31,
                                           u"Microsoft,MSFT"_s + tiingoHeader + u"|21|"_s + tMsft02 + u"|"_s + tMsft31};
    QTest::newRow("tiingo all in one, newest first")
        << u"tiingo"_s << false << true << false << tiingoDownload
        << QStringList{u"Apple Inc,AAPL"_s + tiingoHeader + u"|21|"_s + tAapl31 + u"|"_s + tAapl02,
                       u"Microsoft,MSFT"_s + tiingoHeader + u"|21|"_s + tMsft31 + u"|"_s + tMsft02};
    const QString iex = QStringLiteral("2024-01-31,175.60,176.15,175.25,175.78,175.78,67358982");
    // Without an IEX entitlement last and lastSaleTimestamp are empty: tngoLast and timestamp stand in.
    const QString iexEmpty = record(QStringLiteral("Microsoft,MSFT"),
                                    QStringLiteral("ticker,askPrice,askSize,bidPrice,bidSize,high,last,lastSize,"
                                                   "lastSaleTimestamp,low,mid,open,prevClose,quoteTimestamp,timestamp,"
                                                   "tngoLast,volume\nMSFT,,,,,389.11,,,,381.49,,381.51,383.13,,"
                                                   "2024-01-31T21:00:00+00:00,387.64,19894276\n"));
    // Worked example for the empty MSFT answer: the date comes from timestamp 2024-01-31, and open
    // 381.51, high 389.11 and low 381.49 are taken as given. tngoLast 387.64 stands in for the
    // close and volume is 19894276. That rebuilds exactly msft31 from the av sample.
    QTest::newRow("tiingo latest iex") << u"tiingo"_s << true << false << true
                                       << records({u"Apple Inc,AAPL"_s, u"tiingo-iex-AAPL.csv"_s}) + iexEmpty
                                       << QStringList{
                                              u"Apple Inc,AAPL"_s + tiingoHeader + u"|1|"_s + iex + u"|"_s + iex,
                                              u"Microsoft,MSFT"_s + tiingoHeader + u"|1|"_s + msft31 + u"|"_s + msft31};

    // Both codes get seven data fields, although the header text written for AAPL lists Close
    // twice and the one for MSFT once.
    const QString md02 = QStringLiteral("2024-01-02,185.3367,187.1297,184.8188,186.1037,186.1037,75080650");
    const QString md31 = QStringLiteral("2024-01-31,174.9174,175.4653,174.5688,175.0967,175.0967,73462203");
    const QString mdMsft02 = QStringLiteral("2024-01-02,368.1937,369.5647,367.3095,369.0481,369.0481,16364415");
    const QString mdMsft31 = QStringLiteral("2024-01-31,379.0226,386.5731,379.0027,385.1126,385.1126,19894276");
    const QString mdDownload = records(
        {u"Apple Inc,AAPL"_s, u"mktdata-candles-AAPL.csv"_s, u"Microsoft,MSFT"_s, u"mktdata-candles-MSFT.csv"_s});
    QTest::newRow("market data history") << u"mktdata"_s << false << false << true << mdDownload
                                         << QStringList{u"Apple Inc,AAPL,Date,Open,High,Low,Close,Close,Volume|21|"_s
                                                            + md02 + u"|"_s + md31,
                                                        u"Microsoft,MSFT,Date,Open,High,Low,Close,Volume|21|"_s
                                                            + mdMsft02 + u"|"_s + mdMsft31};
    QTest::newRow("market data all in one, newest first")
        << u"mktdata"_s << false << true << false << mdDownload
        << QStringList{u"Apple Inc,AAPL,Date,Open,High,Low,Close,Close,Volume|21|"_s + md31 + u"|"_s + md02,
                       u"Microsoft,MSFT,Date,Open,High,Low,Close,Volume|21|"_s + mdMsft31 + u"|"_s + mdMsft02};

    // An unknown code answers with NA values: that line goes, the code's header stays.
    const QString eodNa = record(QStringLiteral("Nothing,XXXX.US"),
                                 QStringLiteral("code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,"
                                                "change,change_p\nXXXX.US,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n"));
    // The XXXX.US line of NA values is removed, so that block summarises as zero data lines with
    // empty first and last lines.
    QTest::newRow("eodhd latest") << u"eodhd"_s << true << false << true
                                  << records({u"Apple Inc,AAPL.US"_s, u"eodhd-realtime-AAPL.US.csv"_s}) + eodNa
                                  << QStringList{u"Apple Inc,AAPL.US,code,date,open,high,low,close,close,volume|1|"_s
                                                     + aapl31 + u"|"_s + aapl31,
                                                 u"Nothing,XXXX.US,date,open,high,low,close,close,volume|0||"_s};

    // Marketstack's header names Low rather than AdjLow. Its daily volumes keep two decimals, such
    // as 73462203.00.
    const QString msHeader = QStringLiteral(",Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume");
    const QString ms31 = QStringLiteral("2024-01-31,174.9174,175.4653,174.5688,175.0967,175.0967,73462203.00");
    const QString ms02 = QStringLiteral("2024-01-02,185.3367,187.1297,184.8188,186.1037,186.1037,75080650.00");
    const QString msMsft31 = QStringLiteral("2024-01-31,379.0226,386.5731,379.0027,385.1126,385.1126,19894276.00");
    const QString msMsft02 = QStringLiteral("2024-01-02,368.1937,369.5647,367.3095,369.0481,369.0481,16364415.00");
    const QString msDownload =
        records({u"Apple Inc,AAPL"_s, u"mktstack-eod-AAPL.json"_s, u"Microsoft,MSFT"_s, u"mktstack-eod-MSFT.json"_s});
    QTest::newRow("marketstack history") << u"mktstack"_s << false << false << true << msDownload
                                         << QStringList{u"Apple Inc,AAPL"_s + msHeader + u"|21|"_s + ms31 + u"|"_s
                                                            + ms02,
                                                        u"Microsoft,MSFT"_s + msHeader + u"|21|"_s + msMsft31 + u"|"_s
                                                            + msMsft02};
    // All-in-one with ascending set turns the newest-first answer into 2024-01-02 first.
    QTest::newRow("marketstack all in one, oldest first")
        << u"mktstack"_s << false << true << true << msDownload
        << QStringList{u"Apple Inc,AAPL"_s + msHeader + u"|21|"_s + ms02 + u"|"_s + ms31,
                       u"Microsoft,MSFT"_s + msHeader + u"|21|"_s + msMsft02 + u"|"_s + msMsft31};
    // The intraday volume keeps the one decimal it had in the answer.
    const QString intraday = QStringLiteral("2024-01-31,174.43,176.07,174.21,174.21,174.21,604382.0");
    QTest::newRow("marketstack latest") << u"mktstack"_s << true << false << true
                                        << records({u"Apple Inc,AAPL"_s, u"mktstack-intraday-AAPL.json"_s})
                                        << QStringList{u"Apple Inc,AAPL"_s + msHeader + u"|1|"_s + intraday + u"|"_s
                                                       + intraday};
}

void tst_Convert::samples()
{
    QFETCH(QString, source);
    QFETCH(bool, vandaag);
    QFETCH(bool, allInOne);
    QFETCH(bool, ascending);
    QFETCH(QString, download);
    QFETCH(QStringList, expected);

    // Each row rebuilds the state from its four switches.
    const AppState state = SampleRunState(source, vandaag, allInOne, ascending);
    QString text = download;
    QVERIFY(ConvertToStandardFormat(text, state));
    // The standard text has no blank line anywhere and no line break at either end.
    QVERIFY(!text.startsWith(CRLF) && !text.endsWith(CRLF) && !text.contains(CRLF + CRLF));
    // The header recognition must match the source's header style, or headers would be counted as
    // BAD LINE data.
    QCOMPARE(blocks(text, HasTimestampHeaders(state)), expected);
}

void tst_Convert::exactSmallAnswers_data()
{
    // The converted text is compared whole here, with no summarising.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("vandaag");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("expected");

    // LF becomes CR LF, prices are trimmed to two decimals, and the close is written twice before
    // the volume. Six answer fields become seven.
    QTest::newRow("av line")
        << u"av"_s << false
        << u"A,B,timestamp,open,high,low,close,volume\n2024-01-05,10.5000,11.0000,10.0000,10.7500,12345\n"_s
        << u"A,B,timestamp,open,high,low,close,volume\r\n2024-01-05,10.50,11.00,10.00,10.75,10.75,12345"_s;
    // Standard lines longer than the answer's (the close repeated, decimals padded): the text
    // written must not run over the answer lines still to be read.
    QTest::newRow("av lines growing")
        << u"av"_s << false
        << u"A,B,timestamp,open,high,low,close,volume\n2024-01-05,1,2,1,2,3\n2024-01-04,1,2,1,2,3\n"
           "C,D,timestamp,open,high,low,close,volume\n2024-01-03,1.5,2,1,2.5,4\n"_s
        << u"A,B,timestamp,open,high,low,close,volume\r\n2024-01-05,1,2,1,2,2,3\r\n2024-01-04,1,2,1,2,2,3\r\n"
           "C,D,timestamp,open,high,low,close,volume\r\n2024-01-03,1.50,2,1,2.50,2.50,4"_s;
    // A header whose volume column is among the first five: that field is written a third time,
    // and a long one must still fit the room reserved for the line.
    const QString longClose(150, u'1');
    QTest::newRow("av volume in the close column")
        << u"av"_s << false << u"A,B,timestamp,open,high,low,volume,close\n2024-01-05,1,2,1,"_s + longClose + u",3\n"_s
        << u"A,B,timestamp,open,high,low,volume,close\r\n2024-01-05,1,2,1,"_s + longClose + u',' + longClose + u','
               + longClose;
    // Lines the answer cannot date are dropped, quietly.
    QTest::newRow("av undated lines")
        << u"av"_s << false
        << u"A,B,timestamp,open,high,low,close,volume\r\n2024-xx-05,1,1,1,1,1\r\nnote\r\n2024-01-05,1,2,1,2,3\r\n"_s
        << u"A,B,timestamp,open,high,low,close,volume\r\n2024-01-05,1,2,1,2,2,3"_s;
    // The answer's header matches nothing known. It is replaced by the standard Tiingo header, and
    // both lines, one too long and one too short, come out as six empty fields.
    QTest::newRow("tiingo short line")
        << u"tiingo"_s << false << u"A,B,date,close,high\n2024-01-05,1,2,3,4,5,6,7\n2024-01-08,1,2\n"_s
        << u"A,B,Date,AdjOpen,AdjHigh,AdjLow,AdjClose,AdjClose,AdjVolume\r\n,,,,,,\r\n,,,,,,"_s;
    // Here the answer's header names only two columns, so the values are taken by position. Open
    // 11.5, high 5.5, low 9.1, last 6.25 as the close and volume 16000 become
    // "11.50,5.50,9.10,6.25,6.25,16000". The date is cut from the lastSaleTimestamp field.
    QTest::newRow("tiingo latest date-time")
        << u"tiingo"_s << true
        << u"A,B,ticker,askPrice\nB,1,2,3,4,5.5,6.25,7,2024-01-05T21:00:00+00:00,9.1,10,11.5,12,13,14,15,16000\n"_s
        << u"A,B,Date,AdjOpen,AdjHigh,AdjLow,AdjClose,AdjClose,AdjVolume\r\n2024-01-05,11.50,5.50,9.10,6.25,6.25,16000"_s;
    // Eodhd history changes only its line ends and the blank line, so "1.500" keeps its three
    // decimals.
    QTest::newRow("eodhd history untouched")
        << u"eodhd"_s << false
        << u"A,B.US,Date,Open,High,Low,Close,Adjusted_close,Volume\n\n2024-01-05,1.500,2,1,2,1.9,7\n"_s
        << u"A,B.US,Date,Open,High,Low,Close,Adjusted_close,Volume\r\n2024-01-05,1.500,2,1,2,1.9,7"_s;
    // The Unix seconds 1704412800 in the timestamp column become 2024-01-05. In the header,
    // timestamp is renamed date, gmtoffset and the change columns are dropped, and close is
    // doubled.
    QTest::newRow("eodhd timestamp")
        << u"eodhd"_s << true
        << u"A,B.US,code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\nB.US,1704412800,0,1.5,2,1,1.75,99,1,2,3\n"_s
        << u"A,B.US,code,date,open,high,low,close,close,volume\r\n2024-01-05,1.50,2,1,1.75,1.75,99"_s;
    // Marketwatch answers only get the line clean-up: breaks become CR LF, the blank line goes and
    // so does the final break.
    QTest::newRow("marketwatch untouched") << u"mktwatch"_s << false << u"a\n\nb\r\n"_s << u"a\r\nb"_s;
}

void tst_Convert::exactSmallAnswers()
{
    QFETCH(QString, source);
    QFETCH(bool, vandaag);
    QFETCH(QString, download);
    QFETCH(QString, expected);
    QString text = download;
    // The two-argument SampleRunState is used, leaving the all-in-one and ascending switches at
    // their defaults.
    QVERIFY(ConvertToStandardFormat(text, SampleRunState(source, vandaag)));
    QCOMPARE(text, expected);
}

void tst_Convert::avRangeAndLatestMerge()
{
    AppState state = SampleRunState(QStringLiteral("av"), false);
    // Moving the end date to 2024-01-10 cuts the 21-line history to the seven lines from
    // 2024-01-10 back to 2024-01-02.
    state.lEndDate = DayNumber(QDate(2024, 1, 10));
    QString text = records({u"Microsoft,MSFT"_s, u"av-daily-MSFT.csv"_s});
    QVERIFY(ConvertToStandardFormat(text, state));
    QCOMPARE(blocks(text, true), QStringList{u"Microsoft,MSFT,timestamp,open,high,low,close,volume|7|"_s
                                             "2024-01-10,380.35,382.98,379.12,380.09,380.09,20532180|"
                                             "2024-01-02,370.61,371.99,369.72,371.47,371.47,16364415"});

    // Latest quotes over two days: only the newest day, its bars merged; a day after the end
    // date does not count.
    state = SampleRunState(QStringLiteral("av"), true);
    // Worked merge: 2024-02-01 lies after the end date and 2024-01-30 is an older day, so only the
    // three bars of 2024-01-31 count. Open 10.40 comes from the earliest bar (15:30) and close
    // 10.50 from the latest (16:00). High 11.50 and low 9.50 are the extremes, and volume is 100 +
    // 200 + 300 = 600.
    text = QStringLiteral("A,B,timestamp,open,high,low,close,volume\n"
                          "2024-02-01 10:00:00,9,9,9,9,1\n"
                          "2024-01-31 16:00:00,10.2,10.9,10.1,10.5,300\n"
                          "2024-01-31 15:45:00,10.0,11.5,9.5,10.2,200\n"
                          "2024-01-31 15:30:00,10.4,10.6,9.8,10.0,100\n"
                          "2024-01-30 16:00:00,8,20,1,8,5000\n");
    QVERIFY(ConvertToStandardFormat(text, state));
    QCOMPARE(text,
             QStringLiteral("A,B,timestamp,open,high,low,close,volume\r\n2024-01-31,10.40,11.50,9.50,10.50,10.50,600"));
}

void tst_Convert::marketstackByLabel()
{
    // A comma in the name, members in another order, null adjusted values: each value is found by
    // its label, the plain one standing in for a null adjusted one.
    QString text = QStringLiteral(
        "Foo,FOO,{\"pagination\":{\"limit\":2},\"data\":[{\"open\":10.5,\"high\":11,\"low\":10,\"close\":10.75,"
        "\"volume\":900.0,\"adj_high\":null,\"adj_low\":null,\"adj_close\":null,\"adj_open\":null,"
        "\"adj_volume\":null,\"name\":\"Foo, Inc.\",\"date\":\"2024-01-05T00:00:00+0000\"},"
        "{\"date\":\"2024-01-04T00:00:00+0000\",\"adj_open\":5.1,\"adj_high\":6,\"adj_low\":4,\"adj_close\":5.5,"
        "\"adj_volume\":70,\"open\":1,\"high\":1,\"low\":1,\"close\":1,\"volume\":1,\"name\":\"Foo, Inc.\"}]}\r\n");
    // The first record has only null adjusted values, so the plain ones are written: 10.5 becomes
    // 10.50 and the volume 900.0 becomes 900.00. The second record's adjusted values are used, and
    // its adj_volume 70 stays without decimals.
    ConvertMktStackFromJson(text, SampleRunState(QStringLiteral("mktstack"), false));
    QCOMPARE(text, QStringLiteral("Foo,FOO,Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume\r\n"
                                  "2024-01-05,10.50,11,10,10.75,10.75,900.00\r\n"
                                  "2024-01-04,5.10,6,4,5.50,5.50,70"));

    // Intraday: the first record with a close is taken; last is null without an IEX entitlement,
    // so marketstack_last is the price. A code whose records have no close contributes nothing.
    const QString rec = QStringLiteral("{\"open\":%1,\"high\":2,\"low\":1,\"last\":%2,\"close\":%3,\"volume\":%4,"
                                       "\"marketstack_last\":%5,\"date\":\"%6\",\"symbol\":\"X\"}");
    // Wraps the records of one code in an answer with pagination, tagged like a download record.
    const auto answer = [](const QString& tag, const QStringList& recs) {
        return tag + QStringLiteral(",{\"pagination\":{\"count\":4},\"data\":[") + recs.join(u',')
               + QStringLiteral("]}\r\n");
    };
    // Every NONE record has a null close, so the code leaves nothing behind, not even a header
    // line.
    text = answer(QStringLiteral("None,NONE"),
                  {rec.arg(u"1", u"null", u"null", u"5", u"1.5", u"2024-01-31T20:00:00+0000")});
    // The first three BAR records have no close ("NULL" in capitals counts too), so the fourth is
    // taken and the fifth is never reached. Its null open is written empty, its null volume as 0,
    // and marketstack_last 174.2 as the close, although close is 3.
    text += answer(QStringLiteral("Bar,BAR"),
                   {rec.arg(u"1", u"1", u"null", u"5", u"1.5", u"2024-01-31T20:00:00+0000"),
                    rec.arg(u"1", u"1", u"NULL", u"5", u"1.5", u"2024-01-31T19:00:00+0000"),
                    rec.arg(u"1", u"1", u"null", u"5", u"1.5", u"2024-01-31T18:00:00+0000"),
                    rec.arg(u"null", u"null", u"3", u"null", u"174.2", u"2024-01-30T17:00:00+0000"),
                    rec.arg(u"1", u"9", u"3", u"7", u"9", u"2024-01-29T17:00:00+0000")});
    ConvertMktStackToday(text);
    QCOMPARE(text, QStringLiteral("Bar,BAR,Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume\r\n"
                                  "2024-01-30,,2,1,174.20,174.20,0"));

    // A truncated answer keeps its complete records.
    QString truncated =
        record(QStringLiteral("Apple Inc,AAPL"), sample(QStringLiteral("mktstack-eod-AAPL.json")).left(1000));
    QVERIFY(ConvertToStandardFormat(truncated, SampleRunState(QStringLiteral("mktstack"), false)));
    QCOMPARE(blocks(truncated, false).value(0).section(u'|', 0, 1),
             QStringLiteral("Apple Inc,AAPL,Date,AdjOpen,AdjHigh,Low,AdjClose,AdjClose,Volume|2"));
}

void tst_Convert::garbageNeverCrashes_data()
{
    QTest::addColumn<QString>("download");
    // The values stay below 0xD7FF, so the string holds no surrogate code units.
    QString binary;
    for (int k = 0; k < 4096; ++k)
        binary += QChar(char16_t((k * 7919) % 0xD7FF));
    QTest::newRow("binary") << binary;
    QTest::newRow("commas and dashes") << QStringLiteral("a,b\r\n-,-,-\r\n--,,\r\n9-99999999-99999999,1\r\n,,,\r\n,");
    // 20000 opening brackets nest the JSON far deeper than any real answer.
    QTest::newRow("deep json") << QStringLiteral("A,B,{\"data\":[") + QString(20000, u'[') + QStringLiteral("\r\n");
    QTest::newRow("broken json") << QStringLiteral(
        "A,B,{\"data\":[{\"open\":\"\\\r\nA,B,{\"data\":[{,}]}\r\nA,B,{\"pagination\":");
    // Timestamps far beyond any real date, both positive and negative.
    QTest::newRow("timestamps") << QStringLiteral(
        "A,B,code,timestamp\r\nX,99999999999999999999,0,1,1,1,1,1\r\nX,-99999999999999,0,1,1,1,1,1");
    // Both samples are cut off mid-record, and the second follows the first without a line break.
    QTest::newRow("truncated samples") << records({u"A,B"_s, u"tiingo-daily-AAPL.csv"_s}).left(700)
                                              + records({u"C,D"_s, u"mktstack-intraday-AAPL.json"_s}).left(900);
}

void tst_Convert::garbageNeverCrashes()
{
    QFETCH(QString, download);
    // Every input goes through every source with all four combinations of the latest and
    // all-in-one switches.
    for (const QString& source : {u"av"_s, u"tiingo"_s, u"mktdata"_s, u"mktstack"_s, u"eodhd"_s, u"mktwatch"_s}) {
        for (bool vandaag : {false, true}) {
            for (bool allInOne : {false, true}) {
                QString text = download;
                QVERIFY(ConvertToStandardFormat(text, SampleRunState(source, vandaag, allInOne)));
                // Even on garbage, conversion must succeed and must not leave a trailing CR LF.
                QVERIFY(!text.endsWith(CRLF));
                QString sorted = text;
                AppState state = SampleRunState(source, vandaag);
                state.strDelimiter = QStringLiteral(",");
                state.strOutputDateFormat = QStringLiteral("DD-MMM-YYYY");
                // Catches any notification that sorting raises, so none reaches a real dialog.
                ScriptedDialogs dialogs;
                // The results of sorting and removing doubles are not checked: these calls only
                // have to return.
                SortQuotedata(sorted, QStringLiteral("Date,0,Open,1,"), state);
                RemoveDoubles(sorted, 0, QStringLiteral(","));
            }
        }
    }
}

void tst_Convert::hugeAnswerConvertsCompletely()
{
    // About 50 MB of Tiingo answer for one code: every line comes through.
    const QString line = QStringLiteral(
        "2024-01-02,186.83,187.86,185.54,186.06,75080650,186.103742214996,187.129738331687,184.818756787295,"
        "185.336735409314,75080650,0.0,1.0\n");
    // The line count depends on the line's length, so the total stays near 50 MB whatever the line
    // holds.
    const int lines = 50'000'000 / int(line.size());
    QString text = QStringLiteral("Apple Inc,AAPL,date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,"
                                  "adjVolume,divCash,splitFactor\n")
                   + line.repeated(lines);
    QVERIFY(ConvertToStandardFormat(text, SampleRunState(QStringLiteral("tiingo"), false, true)));
    // The header line gets one CR LF and the last data line none. That makes the CR LF count equal
    // the number of data lines.
    QCOMPARE(text.count(CRLF), lines);
    // The last line shows the mapping: adjOpen, adjHigh, adjLow, then adjClose twice and
    // adjVolume. The plain prices are dropped.
    QVERIFY(text.endsWith(u"\r\n2024-01-02,185.336735409314,187.129738331687,184.818756787295,186.103742214996,"
                          "186.103742214996,75080650"));
}

void tst_Convert::dateFormatsRoundTrip_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("written");
    const QStringList expected = {u"05 Jan 2024"_s, u"05 01 24"_s,   u"05012024"_s,   u"05/01/24"_s,    u"05/01/2024"_s,
                                  u"05/Jan/2024"_s, u"05-01-24"_s,   u"05-01-2024"_s, u"05-Jan-2024"_s, u"010524"_s,
                                  u"01/05/24"_s,    u"01/05/2024"_s, u"01-05-2024"_s, u"01-05-24"_s,    u"20240105"_s,
                                  u"240105"_s,      u"24/01/05"_s,   u"2024/01/05"_s, u"2024-01-05"_s,  u"24.01.05"_s,
                                  u"2024.01.05"_s,  u"01.05.2024"_s, u"05.01.2024"_s};
    // The expected list is matched to OutputDateFormats by position, so the sizes must agree
    // before the rows are made.
    QCOMPARE(OutputDateFormats().size(), expected.size());
    for (qsizetype k = 0; k < expected.size(); ++k)
        QTest::newRow(qPrintable(OutputDateFormats()[k])) << OutputDateFormats()[k] << expected[k];
}

void tst_Convert::dateFormatsRoundTrip()
{
    // Every output format writes 2024-01-05 as expected, reads it back, keys it and writes it again
    // from its key.
    QFETCH(QString, format);
    QFETCH(QString, written);
    const QString iso = QStringLiteral("YYYY-MM-DD");
    QString out = QStringLiteral("untouched");
    // The output starts as "untouched", so a call that wrote nothing could not pass. English is
    // passed so that month names are written in English.
    QVERIFY(ConvertDatum(iso, format, QStringLiteral("2024-01-05"), out, QStringLiteral("English")));
    QCOMPARE(out, written);
    // Reading back is done without a language argument, and it must still recognise the English
    // month names it wrote.
    QVERIFY(ConvertDatum(format, iso, written, out));
    QCOMPARE(out, QStringLiteral("2024-01-05"));
    // The sort key is always eight digits YYYYMMDD, whatever the format.
    QCOMPARE(Convert2YYYYMMDD(written, format), QStringLiteral("20240105"));
    QStringList lines = {QStringLiteral("AAPL;20240105;1.5")};
    // The key sits in column 1 of a ";"-separated line. Only that field is rewritten, and the code
    // and price stay.
    ConvertBack2DateFormat(lines, format, 1, QStringLiteral(";"), QStringLiteral("English"));
    QCOMPARE(lines.first(), QStringLiteral("AAPL;") + written + QStringLiteral(";1.5"));
}

void tst_Convert::convertDatumRules_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("taal");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    // Two-digit years below 80 are read as 20xx and 80 and above as 19xx.
    QTest::newRow("year 79 is 2079") << u"MM/DD/YY"_s << u"YYYY-MM-DD"_s << u"01/05/79"_s << u""_s << true
                                     << u"2079-01-05"_s;
    QTest::newRow("year 80 is 1980") << u"MM/DD/YY"_s << u"YYYY-MM-DD"_s << u"01/05/80"_s << u""_s << true
                                     << u"1980-01-05"_s;
    // Month names follow the language: March is written "Mrt" in Dutch.
    QTest::newRow("dutch month") << u"YYYY-MM-DD"_s << u"DD MMM YYYY"_s << u"2024-03-05"_s << u"Nederlands"_s << true
                                 << u"05 Mrt 2024"_s;
    QTest::newRow("english month") << u"YYYY-MM-DD"_s << u"DD/MMM/YYYY"_s << u"2024-10-05"_s << u"English"_s << true
                                   << u"05/Oct/2024"_s;
    // Reading with an empty language still recognises the Dutch "Okt".
    QTest::newRow("name to number") << u"DD-MMM-YYYY"_s << u"YYYY-MM-DD"_s << u"05-Okt-2024"_s << u""_s << true
                                    << u"2024-10-05"_s;
    // One-digit month and day parts are read, and are written back padded to two digits.
    QTest::newRow("single digits") << u"YYYY/MM/DD"_s << u"DD-MM-YYYY"_s << u"2024/1/5"_s << u""_s << true
                                   << u"05-01-2024"_s;
    QTest::newRow("quotes removed") << u"YYYY-MM-DD"_s << u"YYYYMMDD"_s << u"\"2024-01-05\""_s << u""_s << true
                                    << u"20240105"_s;
    // YY/DD/MM can be read, but the last row shows it cannot be written.
    QTest::newRow("old reading codes") << u"YY/DD/MM"_s << u"YYYY-MM-DD"_s << u"24/05/01"_s << u""_s << true
                                       << u"2024-01-05"_s;
    // A date that does not fit its format still reports true but writes only the output format's
    // separators, here "--".
    QTest::newRow("unreadable") << u"YYYY-MM-DD"_s << u"YYYY-MM-DD"_s << u"20240105"_s << u""_s << true << u"--"_s;
    QTest::newRow("compact wrong length") << u"YYYYMMDD"_s << u"DD/MM/YY"_s << u"2024015"_s << u""_s << true << u"//"_s;
    // N/A and empty dates report false, yet they are copied to the output unchanged.
    QTest::newRow("N/A passes") << u"YYYY-MM-DD"_s << u"MM/DD/YY"_s << u"N/A"_s << u""_s << false << u"N/A"_s;
    QTest::newRow("empty passes") << u"YYYY-MM-DD"_s << u"MM/DD/YY"_s << u""_s << u""_s << false << u""_s;
    // With no writing rule for the output format, the call reports false and leaves the output as
    // it was.
    QTest::newRow("no writing rule") << u"YYYY-MM-DD"_s << u"YY/DD/MM"_s << u"2024-01-05"_s << u""_s << false
                                     << u"untouched"_s;
}

void tst_Convert::convertDatumRules()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, date);
    QFETCH(QString, taal);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    // Preset so that the rows expecting "untouched" can tell that nothing was written.
    QString written = QStringLiteral("untouched");
    QCOMPARE(ConvertDatum(in, out, date, written, taal), ok);
    QCOMPARE(written, result);
}

void tst_Convert::sortKeys_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("key");
    QTest::newRow("dutch name") << u"05 Mrt 2024"_s << u"DD MMM YYYY"_s << u"20240305"_s;
    // For sort keys, 80 becomes 2080 and 81 becomes 1981. ConvertDatum above reads 80 as 1980.
    QTest::newRow("80 keys as 2080") << u"01/05/80"_s << u"MM/DD/YY"_s << u"20800105"_s;
    // The format may be given in lower case.
    QTest::newRow("81 keys as 1981") << u"01/05/81"_s << u"mm/dd/yy"_s << u"19810105"_s;
    QTest::newRow("four-digit 1975 stays") << u"05-01-1975"_s << u"DD-MM-YYYY"_s << u"19750105"_s;
    QTest::newRow("compact") << u"010524"_s << u"MMDDYY"_s << u"20240105"_s;
    QTest::newRow("one-digit parts") << u"2024/1/5"_s << u"YYYY/MM/DD"_s << u"20240105"_s;
    // A date that cannot be keyed gives an empty key.
    QTest::newRow("N/A") << u"N/A"_s << u"MM/DD/YY"_s << u""_s;
}

void tst_Convert::sortKeys()
{
    QFETCH(QString, date);
    QFETCH(QString, format);
    QFETCH(QString, key);
    QCOMPARE(Convert2YYYYMMDD(date, format), key);
}

void tst_Convert::monthNamesAndCounting()
{
    // Month abbreviations are matched regardless of case, in English and in Dutch.
    QCOMPARE(ConvertMonthString2Int(u"Mar"), QStringLiteral("03"));
    QCOMPARE(ConvertMonthString2Int(u"mrt"), QStringLiteral("03"));
    QCOMPARE(ConvertMonthString2Int(u"OKT"), QStringLiteral("10"));
    QCOMPARE(ConvertMonthString2Int(u"Dec"), QStringLiteral("12"));
    QCOMPARE(ConvertMonthString2Int(u"March"), QStringLiteral("01"));
    QStringList lines = {QStringLiteral("20240305,1")};
    // The key 20240305 is written back with the Dutch month name.
    ConvertBack2DateFormat(lines, QStringLiteral("DD-MMM-YYYY"), 0, QStringLiteral(","), QStringLiteral("Nederlands"));
    QCOMPARE(lines.first(), QStringLiteral("05-Mrt-2024,1"));

    // Starts at -1 so that the check shows the count was overwritten.
    int count = -1;
    QVERIFY(CountDelimters(u"2024-01-05", u"-", count));
    QCOMPARE(count, 2);
    // Occurrences may overlap: "aa" is found at positions 0, 1 and 2 of "aaaa".
    QVERIFY(CountDelimters(u"aaaa", u"aa", count));
    QCOMPARE(count, 3);
}

void tst_Convert::sortQuotedata_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The output format puts the date in column 1: u"Code,0,Date,1,Close,2,"_s.
    QTest::newRow("pair swapped") << u"MM/DD/YY"_s << true << false << u"X,01/05/24,2\r\nX,01/04/24,1"_s
                                  << u"X,01/04/24,1\r\nX,01/05/24,2"_s;
    // With a single line there is nothing to sort, and the text is returned as it was.
    QTest::newRow("single line") << u"MM/DD/YY"_s << false << false << u"X,01/05/24,2"_s << u"X,01/05/24,2"_s;
    // Lines already in order are left as they were, so "2024-1-4" is not padded.
    QTest::newRow("ordered text untouched") << u"YYYY-MM-DD"_s << true << false << u"X,2024-1-4,1\r\nX,2024-01-05,2"_s
                                            << u"X,2024-1-4,1\r\nX,2024-01-05,2"_s;
    // With the header flag set, the first line stays first and only the lines after it are sorted.
    QTest::newRow("header stays first") << u"YYYYMMDD"_s << true << true
                                        << u"Code,Date,Close\r\nX,20240105,2\r\nX,20231229,1\r\nX,20240102,3"_s
                                        << u"Code,Date,Close\r\nX,20231229,1\r\nX,20240102,3\r\nX,20240105,2"_s;
    QTest::newRow("descending with month names")
        << u"DD-MMM-YYYY"_s << false << false << u"X,29-Dec-2023,1\r\nX,02-Jan-2024,2\r\nX,05-Jan-2024,3"_s
        << u"X,05-Jan-2024,3\r\nX,02-Jan-2024,2\r\nX,29-Dec-2023,1"_s;
    // Equal dates keep their input order: b, c and d stay in that order after a moves to the
    // front.
    QTest::newRow("equal dates keep their order")
        << u"YYYY-MM-DD"_s << true << false << u"X,2024-01-05,b\r\nX,2024-01-04,a\r\nX,2024-01-05,c\r\nX,2024-01-05,d"_s
        << u"X,2024-01-04,a\r\nX,2024-01-05,b\r\nX,2024-01-05,c\r\nX,2024-01-05,d"_s;
    // Without the header flag, a header line among the data and a line dated N/A cannot be keyed,
    // and both are removed.
    QTest::newRow("header among data and N/A leave")
        << u"YYYY-MM-DD"_s << true << false << u"X,2024-01-05,2\r\nCode,Date,Close\r\nX,N/A,0\r\nX,2024-01-04,1"_s
        << u"X,2024-01-04,1\r\nX,2024-01-05,2"_s;
    // Keys order as text, not as numbers: a three-digit year keys as "9990105", after "2024...".
    QTest::newRow("keys compare as text")
        << u"YYYY-MM-DD"_s << true << false << u"X,2024-01-05,a\r\nX,999-01-05,b\r\nX,2024-01-04,c"_s
        << u"X,2024-01-04,c\r\nX,2024-01-05,a\r\nX,9990-10-05,b"_s;
    // Only column 1 decides the order, so a date-like third field is ignored.
    QTest::newRow("date text elsewhere untouched")
        << u"YYYYMMDD"_s << true << false << u"X,20240105,20240104\r\nX,20240104,20240105"_s
        << u"X,20240104,20240105\r\nX,20240105,20240104"_s;
}

void tst_Convert::sortQuotedata()
{
    QFETCH(QString, dateFormat);
    QFETCH(bool, ascending);
    QFETCH(bool, header);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    AppState state;
    // The sort reads the date format, direction, header flag, delimiter and language all from the
    // state.
    state.strOutputDateFormat = dateFormat;
    state.bAscendingDates = ascending;
    state.bAddHeader = header;
    state.strDelimiter = QStringLiteral(",");
    state.strTaal = QStringLiteral("English");
    // The layout string pairs column names with their positions; its Date entry tells the sort
    // which field to key.
    QVERIFY(SortQuotedata(text, QStringLiteral("Code,0,Date,1,Close,2,"), state));
    QCOMPARE(text, expected);
}

void tst_Convert::sortDelimiterMessage()
{
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    state.strOutputDateFormat = QStringLiteral("YYYY-MM-DD");
    state.bAscendingDates = true;
    // The second line uses commas, so its date column cannot be found with ";".
    state.strDelimiter = QStringLiteral(";");
    ScriptedDialogs dialogs;
    QString text = QStringLiteral("X;2024-01-05;2\r\nX,2024-01-04,1");
    // The call still reports true, leaves the text unsorted and raises exactly one notification in
    // the English texts.
    QVERIFY(SortQuotedata(text, QStringLiteral("Code,0,Date,1,"), state));
    QCOMPARE(text, QStringLiteral("X;2024-01-05;2\r\nX,2024-01-04,1"));
    QCOMPARE(dialogs.notifications,
             QStringList{QStringLiteral("Not all lines can be sorted because of incompatible delimiter ';'")});

    // An output format without a date column cannot be sorted.
    QVERIFY(!SortQuotedata(text, QStringLiteral("Code,0,Close,1,"), state));
}

void tst_Convert::removeDoubles_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Of two lines with the same date, the later one stays and takes the earlier one's place.
    QTest::newRow("appended day replaces the old one")
        << 1 << u"X,2024-01-03,1\r\nX,2024-01-04,old\r\nX,2024-01-04,new\r\nX,2024-01-05,2"_s
        << u"X,2024-01-03,1\r\nX,2024-01-04,new\r\nX,2024-01-05,2"_s;
    // The date 240105 inside a volume is no reason to remove that line.
    QTest::newRow("date text elsewhere") << 0 << u"240104,1,240105\r\n240105,2,7\r\n240105,3,8"_s
                                         << u"240104,1,240105\r\n240105,3,8"_s;
    // Lines with no date in that column, such as the header and "note", are kept. So is the final
    // CR LF.
    QTest::newRow("lines without date kept")
        << 1 << u"Code,Date,Close\r\nnote\r\nX,2024-01-04,1\r\nX,2024-01-04,2\r\n"_s
        << u"Code,Date,Close\r\nnote\r\nX,2024-01-04,2\r\n"_s;
}

void tst_Convert::removeDoubles()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Position is the zero-based field that holds the date. Each table row expects true because
    // something is removed.
    QVERIFY(RemoveDoubles(text, position, QStringLiteral(",")));
    QCOMPARE(text, expected);

    QString oneLine = QStringLiteral("X,2024-01-04,1");
    // A single line has no duplicate, so the call reports false.
    QVERIFY(!RemoveDoubles(oneLine, 1, QStringLiteral(",")));
}

QTEST_GUILESS_MAIN(tst_Convert)
#include "tst_convert.moc"
