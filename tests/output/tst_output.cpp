#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "errorlog/ErrorHandler.h"
#include "files/FileBasics.h"
#include "output/FileArrangements.h"
#include "output/FileNames.h"
#include "output/KnownOrder.h"
#include "output/OutputFormat.h"
#include "output/QuoteConversion.h"
#include "output/TaPresets.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "texts/Texts.h"

#include "support/RecordingRunView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"

#include <QDirIterator>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using FileMap = QMap<QString, QByteArray>;

namespace {
// Two stocks as an EODHD history download, whose CSV lines are the standard quote lines as they
// stand. ASML comes newest first, Philips oldest first.
const char* const kTwoStocks = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                               "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                               "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n"
                               "Philips,PHIA.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                               "2024-01-03,18.5,18.9,18.4,18.8,18.8,5100000\n"
                               "2024-01-04,18.8,19.1,18.7,19.05,19.05,4800000\n";
const char* const kAsmlOnly = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                              "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                              "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n";
// A middle stock that keeps no line (out of range, or "null"), and a "null" line inside ASML.
const char* const kEmptyMiddleStock = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                      "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                                      "2024-01-05,null,null,null,null,null,null\n"
                                      "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n"
                                      "Empty NV,EMP.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                      "2023-12-01,1,1,1,1,1,1\n"
                                      "2024-01-03,null,1,1,1,1,1\n"
                                      "Philips,PHIA.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                      "2024-01-03,18.5,18.9,18.4,18.8,18.8,5100000\n"
                                      "2024-01-04,18.8,19.1,18.7,19.05,19.05,4800000\n";
const char* const kConoco = "Conoco,COP,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                            "2024-01-03,100,101,99,100.5,100.5,1000\n";

const char* const kA3 = "ASML.AS,D,01/03/24,640,651.5,639.8,650.5,380000";
const char* const kA4 = "ASML.AS,D,01/04/24,650.5,655,648.25,652.1,410000";
const char* const kP3 = "PHIA.AS,D,01/03/24,18.5,18.9,18.4,18.8,5100000";
const char* const kP4 = "PHIA.AS,D,01/04/24,18.8,19.1,18.7,19.05,4800000";
const char* const kHeader = "Code,Text,Date,Open,High,Low,Close,Volume";

FileMap Files(std::initializer_list<std::pair<const char*, QByteArray>> files)
{
    FileMap map;
    for (const auto& [name, bytes] : files)
        map.insert(QString::fromUtf8(name), bytes);
    return map;
}

// A file's bytes from its lines: each line ends in CR LF.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// Settings as "key=value|key=value" (see Apply).
void Apply(AppState& s, const QString& settings)
{
    for (const QString& item : settings.split(u'|', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        if (key == u"arrangement") {
            s.bOneFilePerStock = value == u"stock";
            s.bAllInOne = value == u"all";
        } else if (key == u"list") {
            s.bList = value == u"1";
        } else if (key == u"asc") {
            s.bAscendingDates = value == u"1";
        } else if (key == u"dot") {
            s.bDecimalDot = value == u"1";
        } else if (key == u"delim") {
            s.strDelimiter = value == u"tab" ? QStringLiteral("\t") : value;
        } else if (key == u"land") {
            s.strLandCode = value;
        } else if (key == u"header") {
            s.bAddHeader = true;
            s.strHeaderText = value;
        } else if (key == u"format") {
            s.strOutputFormat = value;
        } else if (key == u"datefmt") {
            s.strOutputDateFormat = value;
        } else if (key == u"dllist") {
            s.bDLlistFN = true;
        } else if (key == u"perdir") {
            s.bSavePerDir = true;
        } else if (key == u"overwrite") {
            s.bOverWriteFiles = value == u"1";
        } else if (key == u"append") {
            s.bAppendFiles = true;
        } else if (key == u"fixed") {
            s.bAutomaticFileName = false;
            s.strFixedFilename = value;
        } else if (key == u"parts") {
            s.bCodeFN = value.contains(u"code");
            s.bNameFN = value.contains(u"name");
            s.bDateFN = value.contains(u"date");
        } else {
            qFatal("unknown test setting %s", qPrintable(key));
        }
    }
    CreateOutputLine(s);
}
}  // namespace

class tst_Output : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
        Clock::reset();
    }
    void init();
    void cleanup() { installErrorSink(nullptr); }

    void columnMap_data();
    void columnMap();
    void outputLine_data();
    void outputLine();
    void knownOrderLeavesWhatTheSortWouldKeep_data();
    void knownOrderLeavesWhatTheSortWouldKeep();
    void lineFilter_data();
    void lineFilter();
    void writesFiles_data();
    void writesFiles();
    void presets_data();
    void presets();
    void everyDateFormatGivesTheSameBlocks();
    void reservedNames_data();
    void reservedNames();
    void dedicatedNames_data();
    void dedicatedNames();
    void dotsAndCommas_data();
    void dotsAndCommas();
    void noQuotesInRange();
    void codesWithoutQuotesAreRecorded_data();
    void codesWithoutQuotesAreRecorded();
    void rowsWithoutAValidDateAreLeftOutAndCounted();
    void stopWritesNothing();
    void stopLaterKeepsWholeFiles();
    void failedWriteKeepsWhatWasThere_data();
    void failedWriteKeepsWhatWasThere();

private:
    OutputResult run(const QByteArray& download, qsizetype sectionChars = 0);
    FileMap outputFiles() const;
    QString outPath(const QString& relative = {}) const { return m_home->path(QStringLiteral("out/") + relative); }
    QByteArray errorLog() const { return m_home->read(QStringLiteral("Documents/PricegleanerError.log")); }

    std::unique_ptr<TestHome> m_home;
    AppState m_state;
    QStringList m_downloaded;  // the tags of the answers the download file holds, as the download phase hands them on
    ScriptedDialogs m_dialogs;
    RecordingRunView m_view;
    std::unique_ptr<ErrorHandler> m_handler;
};

void tst_Output::init()
{
    m_home = std::make_unique<TestHome>();
    m_downloaded.clear();
    m_home->write(QStringLiteral("Documents/.keep"), {});
    m_home->write(QStringLiteral("out/.keep"), {});
    QFile::remove(outPath(QStringLiteral(".keep")));
    m_dialogs.notifications.clear();
    m_dialogs.questions.clear();
    m_view = RecordingRunView();

    AppState s;
    ApplyLanguageTexts(s, QStringLiteral("English"));
    s.sDocumentsFolder = m_home->path(QStringLiteral("Documents/"));
    s.strTempPad = m_home->path(QStringLiteral("tmp/"));
    s.strOpslagPad = outPath();
    s.source = Source::EodHd;
    s.bHist = true;
    s.strOutputFormat = QStringLiteral("Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,");
    s.strOutputDateFormat = QStringLiteral("MM/DD/YY");
    s.strDelimiter = QStringLiteral(",");
    s.bDecimalDot = true;
    s.strLandCode = QStringLiteral("0");
    s.bOneFilePerStock = true;
    s.bOverWriteFiles = true;
    s.bAscendingDates = true;
    s.bAutomaticFileName = true;
    s.bCodeFN = true;
    s.strFileExtension = QStringLiteral("csv");
    s.bList = true;
    s.cboDownloadListText = QStringLiteral("AEX List.csv");
    s.strTaal = QStringLiteral("English");
    s.lStartDate = DayNumber(QDate(2024, 1, 2));
    s.lEndDate = DayNumber(QDate(2024, 1, 31));
    CreateOutputLine(s);
    m_state = s;
    m_handler = std::make_unique<ErrorHandler>(m_state);
    installErrorSink(m_handler.get());
}

// sectionChars > 0: the download file is read in sections of that many characters.
OutputResult tst_Output::run(const QByteArray& download, qsizetype sectionChars)
{
    m_home->write(QStringLiteral("tmp/download.csv"), download);
    const DownloadedFile file{m_state.strTempPad + QStringLiteral("download.csv"), m_downloaded};
    return sectionChars > 0 ? Convert2TaFiles(m_state, m_view, file, QStringLiteral("Hist"), sectionChars)
                            : Convert2TaFiles(m_state, m_view, file, QStringLiteral("Hist"));
}

FileMap tst_Output::outputFiles() const
{
    FileMap files;
    QDirIterator it(outPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.sliced(outPath().size()),
                     m_home->read(QStringLiteral("out/") + path.sliced(outPath().size())));
    }
    return files;
}

void tst_Output::columnMap_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("map");
    QTest::newRow("default layout") << "Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"
                                    << "8=0,11=1,TextField=D,0=2,1=3,2=4,3=5,4=6,6=7";
    QTest::newRow("names, OI, text") << "Name,0,Date,1,Text,2,TextField,HH:MM,OI,3,"
                                     << "7=0,0=1,11=2,TextField=HH:MM,5=3";
    QTest::newRow("unknown name and incomplete pair") << "Code,0,Bogus,1,Date"
                                                      << "8=0";
}

void tst_Output::columnMap()
{
    QFETCH(QString, format);
    QFETCH(QString, map);
    QCOMPARE(ColumnMapOf(format), map);
}

void tst_Output::outputLine_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("line");
    const QString quote = QStringLiteral("2024-01-03,640,651.5,639.8,650.5,650.5,380000");
    QTest::newRow("default layout") << "" << quote << kA3;
    QTest::newRow("decimal comma protects the code's dots")
        << "dot=0" << quote << "ASML'.'AS,D,01/03/24,640,651.5,639.8,650.5,380000";
    QTest::newRow("Landcode 1 drops the exchange")
        << "land=1|dot=0" << quote << "ASML,D,01/03/24,640,651.5,639.8,650.5,380000";
    QTest::newRow("OI is always 0") << "format=Date,0,OI,1,Close,2," << quote << "01/03/24,0,650.5";
    QTest::newRow("highest column 5 ends the line") << "format=Code,0,Close,5," << quote << "ASML.AS,,,,,650.5";
    QTest::newRow("empty first column loses its delimiter") << "format=Date,1,Close,2," << quote << "01/03/24,650.5";
    QTest::newRow("HH:MM text column") << "format=Date,0,Text,1,TextField,HH:MM,Close,2," << quote
                                       << "01/03/24,00:00,650.5";
    QTest::newRow("empty quote field at the end") << "format=Code,0,Close,1,Volume,2,"
                                                  << "2024-01-03,640,651.5,639.8,650.5,650.5,"
                                                  << "ASML.AS,650.5";
    QTest::newRow("name column") << "format=Name,0,Code,1," << quote << "Asml Holding,ASML.AS";
    QTest::newRow("nothing but an empty field") << "format=Volume,0,"
                                                << "2024-01-03,640,651.5,639.8,650.5,650.5,"
                                                << "";
}

void tst_Output::outputLine()
{
    QFETCH(QString, settings);
    QFETCH(QString, quote);
    QFETCH(QString, line);
    Apply(m_state, settings);
    ColumnMap map;
    QVERIFY(PrepareColumnMap(m_state.strShuffeledLineHist, map));
    QString out;
    const QString code = OutputCode(QStringLiteral("ASML.AS"), m_state);
    BuildOutputLine(out, CsvFields(quote), u"01/03/24", map, u"Asml Holding", code);
    QCOMPARE(out, line);
    // After other lines: the line end comes only with a line.
    out = QStringLiteral("before");
    BuildOutputLine(out, CsvFields(quote), u"01/03/24", map, u"Asml Holding", code, u"\r\n");
    QCOMPARE(out, line.isEmpty() ? QStringLiteral("before") : QStringLiteral("before\r\n") + line);
}

// A stock's block is made line by line as the conversion makes it. Where KnownOrder calls it in
// order, the sort and the empty-line pass, which the file then goes without, would have left it
// as it is and said nothing. `known` is what KnownOrder must find: the common layouts are known,
// and what could mislead the order check is not.
void tst_Output::knownOrderLeavesWhatTheSortWouldKeep_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("quotes");
    QTest::addColumn<bool>("known");

    const QString metaStock =
        QStringLiteral("format=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,|datefmt=YYYYMMDD");
    const QStringList rising = {
        QStringLiteral("2024-01-02,1.5,2,1,1.5,1.5,100"), QStringLiteral("2024-01-03,1.6,2,1,1.6,1.6,200"),
        QStringLiteral("2024-01-03,1.7,2,1,1.7,1.7,300"), QStringLiteral("2024-02-01,1.8,2,1,1.8,1.8,400")};
    QStringList falling = rising;
    std::reverse(falling.begin(), falling.end());
    QStringList broken = rising;
    broken.swapItemsAt(1, 3);

    // Closing prices that fall while the dates rise: a check that reads a price for the date
    // finds them out of order and sorts.
    const QStringList fallingCloses = {QStringLiteral("2024-01-02,1,1,1,9,9,1"),
                                       QStringLiteral("2024-01-03,1,1,1,8,8,1"),
                                       QStringLiteral("2024-01-04,1,1,1,7.5,7.5,1")};

    QTest::newRow("MetaStock, rising") << metaStock << "Asml"
                                       << "ASML" << rising << true;
    QTest::newRow("rising, descending wanted") << metaStock + QStringLiteral("|asc=0") << "Asml"
                                               << "ASML" << rising << false;
    QTest::newRow("falling, descending wanted") << metaStock + QStringLiteral("|asc=0") << "Asml"
                                                << "ASML" << falling << true;
    QTest::newRow("out of order") << metaStock << "Asml"
                                  << "ASML" << broken << false;
    QTest::newRow("MM/DD/YY after the code and a text")
        << "format=Code,0,Text,1,TextField,D,Date,2,Close,3,|datefmt=MM/DD/YY"
        << "Asml"
        << "ASML" << rising << true;
    QTest::newRow("month names") << "format=Name,0,Date,1,Close,2,|datefmt=DD MMM YYYY"
                                 << "Asml"
                                 << "ASML" << rising << true;
    QTest::newRow("semicolons, date first") << "format=Date,0,Close,1,Volume,2,|datefmt=DD-MM-YYYY|delim=;"
                                            << "Asml"
                                            << "ASML" << rising << true;
    // Before the date, a delimiter inside a name moves the check onto a piece of the name.
    QTest::newRow("a comma in the name before the date") << "format=Name,0,Date,1,Close,2,|datefmt=YYYYMMDD"
                                                         << "Asml, Inc"
                                                         << "ASML" << fallingCloses << true;
    QTest::newRow("date first and alone on a line")
        << "format=Date,0,Volume,1,|datefmt=YYYYMMDD"
        << "Asml"
        << "ASML" << QStringList{QStringLiteral("2024-01-02,1,1,1,1,1,"), QStringLiteral("2024-01-03,1,1,1,1,1,5")}
        << false;
    QTest::newRow("an empty first column") << "format=Name,0,Date,1,Close,2,|datefmt=YYYYMMDD"
                                           << ""
                                           << "ASML" << fallingCloses << false;
    QTest::newRow("a price before the date, dots as delimiter") << "format=Close,0,Date,1,|datefmt=YYYYMMDD|delim=."
                                                                << "Asml"
                                                                << "ASML" << fallingCloses << false;
    QTest::newRow("letters in a quote line")
        << metaStock << "Asml"
        << "ASML" << QStringList{rising[0], QStringLiteral("2024-01-04,close,2,1,1,1,1")} << false;
}

void tst_Output::knownOrderLeavesWhatTheSortWouldKeep()
{
    QFETCH(QString, settings);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QStringList, quotes);
    QFETCH(bool, known);
    Apply(m_state, settings);
    ColumnMap map;
    QVERIFY(PrepareColumnMap(m_state.strShuffeledLineHist, map));
    const KnownOrder order(m_state, map);

    QString block;
    bool inOrder = order.stockAllows(name, code);
    std::optional<qint64> previous;
    for (const QString& quote : quotes) {
        const QString iso = quote.first(10);
        QString date;
        QVERIFY(ConvertDatum(QStringLiteral("YYYY-MM-DD"), m_state.strOutputDateFormat, iso, date, m_state.strTaal));
        const std::optional<qint64> number = order.dateNumber(date);
        const qsizetype before = block.size();
        const QStringView lineEnd = block.isEmpty() ? QStringView() : QStringView(u"\r\n");
        BuildOutputLine(block, CsvFields(quote), date, map, name, code, lineEnd);
        const bool letters = std::any_of(quote.cbegin(), quote.cend(), [](QChar c) { return c >= u'A'; });
        inOrder =
            inOrder && order.lineKeeps(letters, number, previous, block.size() - before - lineEnd.size(), date.size());
        previous = number;
    }
    block.replace(u',', m_state.strDelimiter);
    QCOMPARE(inOrder, known);
    if (!inOrder)
        return;
    QString sorted = block;
    RemoveEmptyLines(sorted, true, true);
    SortOutputText(sorted, m_state);
    QCOMPARE(sorted, block);
    QCOMPARE(m_dialogs.notifications, QStringList());
}

void tst_Output::lineFilter_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("in range") << "2024-01-03" << false << "hist" << false;
    QTest::newRow("repeated date with a list") << "2024-01-03" << true << "hist" << true;
    QTest::newRow("repeated date without a list") << "2024-01-03" << true << "nolist" << false;
    QTest::newRow("repeated start date") << "2024-01-02" << true << "hist" << false;
    QTest::newRow("before the range") << "2023-12-29" << false << "hist" << true;
    QTest::newRow("before the range, latest quotes") << "2023-12-29" << false << "vandaag" << false;
    QTest::newRow("after the range") << "2024-02-01" << false << "hist" << true;
    QTest::newRow("after the range, yesterday") << "2024-02-01" << false << "yesterday" << false;
    QTest::newRow("day 32 is no date") << "2024-01-32" << false << "vandaag" << true;
    QTest::newRow("30 February is no date") << "2023-02-30" << false << "vandaag" << true;
    QTest::newRow("year 1 is no quote's") << "0001-01-01" << false << "vandaag" << true;
    QTest::newRow("empty") << "" << false << "vandaag" << true;
    QTest::newRow("date-time with zone and fraction") << "2024-01-05T00:00:00.000Z" << false << "hist" << false;
    QTest::newRow("date-time with offset") << "2024-01-05 00:00:00 -05:00" << false << "hist" << false;
    QTest::newRow("no date") << "20240103" << false << "vandaag" << true;
}

void tst_Output::lineFilter()
{
    QFETCH(QString, date);
    QFETCH(bool, taken);
    QFETCH(QString, settings);
    QFETCH(bool, skipped);
    m_state.bList = settings != u"nolist";
    m_state.bVandaag = settings == u"vandaag";
    m_state.bYesterday = settings == u"yesterday";
    QCOMPARE(IsQuoteLineSkipped(QuoteDateSerial(date), taken, m_state), skipped);
}

void tst_Output::writesFiles_data()
{
    QTest::addColumn<QByteArray>("download");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<FileMap>("existing");
    QTest::addColumn<FileMap>("expected");
    QTest::addColumn<bool>("success");

    const QByteArray two(kTwoStocks);
    const QByteArray asml(kAsmlOnly);
    const FileMap none;
    const char* const a02 = "ASML.AS,D,01/02/24,630,641,629,640.5,300000";

    QTest::newRow("per stock, ascending")
        << two << "" << none << Files({{"ASML.AS.csv", Lines({kA3, kA4})}, {"PHIA.AS.csv", Lines({kP3, kP4})}}) << true;
    QTest::newRow("per stock, descending")
        << two << "asc=0" << none << Files({{"ASML.AS.csv", Lines({kA4, kA3})}, {"PHIA.AS.csv", Lines({kP4, kP3})}})
        << true;
    QTest::newRow("decimal comma, dotted codes, semicolons")
        << two << "dot=0|delim=;" << none
        << Files({{"ASML.AS.csv", Lines({"ASML.AS;D;01/03/24;640;651,5;639,8;650,5;380000",
                                         "ASML.AS;D;01/04/24;650,5;655;648,25;652,1;410000"})},
                  {"PHIA.AS.csv", Lines({"PHIA.AS;D;01/03/24;18,5;18,9;18,4;18,8;5100000",
                                         "PHIA.AS;D;01/04/24;18,8;19,1;18,7;19,05;4800000"})}})
        << true;
    QTest::newRow("Landcode 1") << two << "land=1" << none
                                << Files({{"ASML.csv", Lines({"ASML,D,01/03/24,640,651.5,639.8,650.5,380000",
                                                              "ASML,D,01/04/24,650.5,655,648.25,652.1,410000"})},
                                          {"PHIA.csv", Lines({"PHIA,D,01/03/24,18.5,18.9,18.4,18.8,5100000",
                                                              "PHIA,D,01/04/24,18.8,19.1,18.7,19.05,4800000"})}})
                                << true;
    QTest::newRow("header above a sorted new block")
        << asml << QStringLiteral("header=") + QLatin1String(kHeader) << none
        << Files({{"ASML.AS.csv", Lines({kHeader, kA3, kA4})}}) << true;
    QTest::newRow("TAB delimiter") << asml << "delim=tab" << none
                                   << Files({{"ASML.AS.csv",
                                              Lines({"ASML.AS\tD\t01/03/24\t640\t651.5\t639.8\t650.5\t380000",
                                                     "ASML.AS\tD\t01/04/24\t650.5\t655\t648.25\t652.1\t410000"})}})
                                   << true;
    QTest::newRow("empty columns and OI")
        << asml << "format=Code,0,Date,2,Close,5,OI,6," << none
        << Files({{"ASML.AS.csv", Lines({"ASML.AS,,01/03/24,,,650.5,0", "ASML.AS,,01/04/24,,,652.1,0"})}}) << true;
    QTest::newRow("a stock without quotes keeps the blocks aligned")
        << QByteArray(kEmptyMiddleStock) << "" << none
        << Files({{"ASML.AS.csv", Lines({kA3, kA4})}, {"PHIA.AS.csv", Lines({kP3, kP4})}}) << true;
    // The blocks of the stocks are kept apart by where they begin, not by a word in the text.
    QTest::newRow("per stock, names holding the word the blocks were once split at")
        << QByteArray(kTwoStocks).replace("Asml Holding", "Scheiding Holding").replace("Philips", "Philips Scheiding")
        << "format=Name,0,Code,1,Date,2,Close,3," << none
        << Files({{"ASML.AS.csv",
                   Lines({"Scheiding Holding,ASML.AS,01/03/24,650.5", "Scheiding Holding,ASML.AS,01/04/24,652.1"})},
                  {"PHIA.AS.csv",
                   Lines({"Philips Scheiding,PHIA.AS,01/03/24,18.8", "Philips Scheiding,PHIA.AS,01/04/24,19.05"})}})
        << true;
    // A delimiter inside a name, a code or the text column would shift the columns after it.
    const QByteArray coca = QByteArray(kAsmlOnly).replace("Asml Holding,ASML.AS", "Coca;Cola,K;O");
    QTest::newRow("per stock, the delimiter inside text columns")
        << coca << "delim=;|format=Name,0,Code,1,Text,2,TextField,D;M,Date,3,Close,4," << none
        << Files({{"K;O.csv", Lines({"Coca Cola;K O;D M;01/03/24;650.5", "Coca Cola;K O;D M;01/04/24;652.1"})}})
        << true;
    QTest::newRow("per date, a TAB inside a name")
        << QByteArray(kAsmlOnly).replace("Asml Holding", "Asml\tHolding")
        << "arrangement=date|delim=tab|format=Name,0,Date,1,Close,2," << none
        << Files({{"2024-01-03 AEX.csv", Lines({"Asml Holding\t01/03/24\t650.5"})},
                  {"2024-01-04 AEX.csv", Lines({"Asml Holding\t01/04/24\t652.1"})}})
        << true;
    QTest::newRow("all in one, named for the list, with header")
        << two << QStringLiteral("arrangement=all|dllist|header=") + QLatin1String(kHeader) << none
        << Files({{"AEX.csv", Lines({kHeader, kA4, kA3, kP3, kP4})}}) << true;
    QTest::newRow("all in one without the list name") << two << "arrangement=all" << none << none << false;
    // What depends on the whole text: a header text found in it is not added again; a quote left
    // by a code is settled after the decimal change. Both are written as the conversion goes.
    QTest::newRow("all in one, header text found in the quotes")
        << two << "arrangement=all|dllist|header=PHIA.AS,D" << none << Files({{"AEX.csv", Lines({kA4, kA3, kP3, kP4})}})
        << true;
    QTest::newRow("all in one, a quoted code with a decimal comma")
        << QByteArray(kAsmlOnly).replace("ASML.AS", "ASML'.AS") << "arrangement=all|dllist|dot=0" << none
        << Files({{"AEX.csv", Lines({"ASML'.AS,D,01/04/24,650,5,655,648,25,652,1,410000",
                                     "ASML'.AS,D,01/03/24,640,651,5,639,8,650,5,380000"})}})
        << true;
    QTest::newRow("per date with a list")
        << two << "arrangement=date" << none
        << Files({{"2024-01-03 AEX.csv", Lines({kA3, kP3})}, {"2024-01-04 AEX.csv", Lines({kA4, kP4})}}) << true;
    QTest::newRow("per date, decimal comma")
        << two << "arrangement=date|dot=0|delim=;" << none
        << Files({{"2024-01-03 AEX.csv", Lines({"ASML.AS;D;01/03/24;640;651,5;639,8;650,5;380000",
                                                "PHIA.AS;D;01/03/24;18,5;18,9;18,4;18,8;5100000"})},
                  {"2024-01-04 AEX.csv", Lines({"ASML.AS;D;01/04/24;650,5;655;648,25;652,1;410000",
                                                "PHIA.AS;D;01/04/24;18,8;19,1;18,7;19,05;4800000"})}})
        << true;
    QTest::newRow("single stock: sorted, no header")
        << asml << QStringLiteral("arrangement=date|list=0|header=") + QLatin1String(kHeader) << none
        << Files({{"ASML.AS.csv", Lines({kA3, kA4})}}) << true;
    QTest::newRow("sub-folder per list") << two << "perdir" << none
                                         << Files({{"AEX/ASML.AS.csv", Lines({kA3, kA4})},
                                                   {"AEX/PHIA.AS.csv", Lines({kP3, kP4})}})
                                         << true;
    QTest::newRow("date, code and name in the file name")
        << asml << "parts=code,name,date|land=1" << none
        << Files({{"2024-01-31 - ASML - Asml Holding.csv", Lines({"ASML,D,01/03/24,640,651.5,639.8,650.5,380000",
                                                                  "ASML,D,01/04/24,650.5,655,648.25,652.1,410000"})}})
        << true;
    QTest::newRow("append: the same day twice keeps the new line")
        << asml << "append" << Files({{"ASML.AS.csv", Lines({a02, "ASML.AS,D,01/03/24,1,1,1,1,1"})}})
        << Files({{"ASML.AS.csv", Lines({a02, kA3, kA4})}}) << true;
    QTest::newRow("append, descending") << asml << "append|asc=0"
                                        << Files({{"ASML.AS.csv", Lines({"ASML.AS,D,01/03/24,1,1,1,1,1", a02})}})
                                        << Files({{"ASML.AS.csv", Lines({kA4, kA3, a02})}}) << true;
    QTest::newRow("append keeps one header") << asml << QStringLiteral("append|header=") + QLatin1String(kHeader)
                                             << Files({{"ASML.AS.csv", Lines({kHeader, a02})}})
                                             << Files({{"ASML.AS.csv", Lines({kHeader, a02, kA3, kA4})}}) << true;
    QTest::newRow("append onto a near-empty file")
        << asml << "append" << Files({{"ASML.AS.csv", "x\r\n"}}) << Files({{"ASML.AS.csv", Lines({kA3, kA4})}}) << true;
    QTest::newRow("fixed name, overwrite off")
        << asml << "list=0|fixed=Quotes|overwrite=0"
        << Files({{"Quotes.csv", "old\r\n"}, {"Quotes (1).csv", "old\r\n"}})
        << Files({{"Quotes.csv", "old\r\n"}, {"Quotes (1).csv", "old\r\n"}, {"Quotes (2).csv", Lines({kA3, kA4})}})
        << true;
    QTest::newRow("fixed name, overwrite on") << asml << "list=0|fixed=Quotes" << Files({{"Quotes.csv", "old\r\n"}})
                                              << Files({{"Quotes.csv", Lines({kA3, kA4})}}) << true;
    QTest::newRow("reserved name, overwrite off")
        << QByteArray(kConoco) << "parts=name|overwrite=0"
        << Files({{"Conoco.csv", "old\r\n"}, {"(1) Conoco.csv", "old\r\n"}})
        << Files({{"Conoco.csv", "old\r\n"},
                  {"(1) Conoco.csv", "old\r\n"},
                  {"(2) Conoco.csv", Lines({"COP,D,01/03/24,100,101,99,100.5,1000"})}})
        << true;
    QTest::newRow("reserved name, overwrite on")
        << QByteArray(kConoco) << "parts=name" << none
        << Files({{"Conoco1.csv", Lines({"COP,D,01/03/24,100,101,99,100.5,1000"})}}) << true;
    QTest::newRow("column above 13") << asml << "format=Code,0,Date,14," << none << none << false;
    // A fixed name that slipped past the settings' checks still writes nothing outside the folder.
    QTest::newRow("fixed name leading out of the folder") << asml << "list=0|fixed=../ESC2" << none << none << false;
}

// Each case runs on the download file read whole and read in the smallest sections (every
// answer, here every line, a section of its own): the files are the same.
void tst_Output::writesFiles()
{
    QFETCH(QByteArray, download);
    QFETCH(QString, settings);
    QFETCH(FileMap, existing);
    QFETCH(FileMap, expected);
    QFETCH(bool, success);
    Apply(m_state, settings);
    const AppState state = m_state;
    for (const qsizetype sectionChars : {0, 1}) {
        m_state = state;
        QVERIFY(QDir(outPath()).removeRecursively() && QDir().mkpath(outPath()));
        for (auto it = existing.cbegin(); it != existing.cend(); ++it)
            m_home->write(QStringLiteral("out/") + it.key(), it.value());

        const OutputResult result = run(download, sectionChars);
        QCOMPARE(outputFiles(), expected);
        QCOMPARE(result.success, success);
        // Exactly the files this run wrote are reported.
        QStringList written;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (existing.value(it.key()) != it.value())
                written << outPath(it.key());
        }
        QStringList reported = result.writtenFiles;
        reported.sort();
        written.sort();
        QCOMPARE(reported, written);
        QCOMPARE(errorLog().contains("ConvertBas.ConvertHist"),
                 QTest::currentDataTag() == QByteArray("column above 13"));
        QVERIFY(!QFile::exists(m_home->path(QStringLiteral("ESC2.csv"))));
    }
}

void tst_Output::presets_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("file");
    const auto row = [](const char* entry, std::initializer_list<const char*> lines) {
        QTest::newRow(entry) << QString::fromUtf8(entry) << Lines(lines);
    };
    row("Plotkeeper", {"Asml Holding,ASML.AS,01/03/24,640,651.5,639.8,650.5,380000,0",
                       "Asml Holding,ASML.AS,01/04/24,650.5,655,648.25,652.1,410000,0"});
    row("MetaStock ASCII 7 columns",
        {"ASML.AS,20240103,640,651.5,639.8,650.5,380000", "ASML.AS,20240104,650.5,655,648.25,652.1,410000"});
    row("MetaStock ASCII 8 columns",
        {"ASML.AS,D,20240103,640,651.5,639.8,650.5,380000", "ASML.AS,D,20240104,650.5,655,648.25,652.1,410000"});
    row("MetaStock ASCII with names", {"Asml Holding,ASML.AS,20240103,640,651.5,639.8,650.5,380000",
                                       "Asml Holding,ASML.AS,20240104,650.5,655,648.25,652.1,410000"});
    row("Quicken",
        {"ASML.AS,650.5,01-03-2024,640,651.5,639.8,380000", "ASML.AS,652.1,01-04-2024,650.5,655,648.25,410000"});
    row("Stock Screener Pro", {"ASML.AS,Asml Holding,03012024,640,651.5,639.8,650.5,380000",
                               "ASML.AS,Asml Holding,04012024,650.5,655,648.25,652.1,410000"});
    row("SuperCharts ASCII",
        {"ASML.AS,20240103,640,651.5,639.8,650.5,380000", "ASML.AS,20240104,650.5,655,648.25,652.1,410000"});
    row("Windows Wallstreet",
        {"ASML.AS,20240103,640,651.5,639.8,650.5,380000", "ASML.AS,20240104,650.5,655,648.25,652.1,410000"});
    row("Advanced Get ASCII",
        {"ASML.AS,D,240103,640,651.5,639.8,650.5,380000", "ASML.AS,D,240104,650.5,655,648.25,652.1,410000"});
    row("AIQ Trading Expert Pro",
        {"ASML.AS,240103,640,651.5,639.8,650.5,380000", "ASML.AS,240104,650.5,655,648.25,652.1,410000"});
    row("EzyCharts", {"ASML.AS,240103,640,651.5,639.8,650.5,380000", "ASML.AS,240104,650.5,655,648.25,652.1,410000"});
    row("Excel , .",
        {"ASML.AS,03 Jan 2024,640,651.5,639.8,650.5,380000", "ASML.AS,04 Jan 2024,650.5,655,648.25,652.1,410000"});
    row("Excel ; ,",
        {"ASML.AS;03 Jan 2024;640;651,5;639,8;650,5;380000", "ASML.AS;04 Jan 2024;650,5;655;648,25;652,1;410000"});
    row("Standard csv",
        {"ASML.AS,03-Jan-2024,640,651.5,639.8,650.5,380000", "ASML.AS,04-Jan-2024,650.5,655,648.25,652.1,410000"});
    row("MetaTrader 4",
        {"2024.01.03,00:00,640,651.5,639.8,650.5,380000", "2024.01.04,00:00,650.5,655,648.25,652.1,410000"});
    row("EffectenBeheer slotkoersen", {"Asml Holding,ASML.AS,03/01/24,640,651.5,639.8,650.5,380000",
                                       "Asml Holding,ASML.AS,04/01/24,650.5,655,648.25,652.1,410000"});
    row("EffectenBeheer Yahoo Historisch",
        {"Date,Open,High,Low,Close", "Asml Holding,ASML.AS,2024-01-03,640,651.5,639.8,650.5,380000",
         "Asml Holding,ASML.AS,2024-01-04,650.5,655,648.25,652.1,410000"});
    row("Visionexpert", {"<TICKER>,<NAME>,<DTYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>",
                         "ASML.AS,Asml Holding,20240104,650.5,655,648.25,652.1,410000",
                         "ASML.AS,Asml Holding,20240103,640,651.5,639.8,650.5,380000"});
}

// Every preset's layout, date format, delimiter and decimal sign, with its order and header,
// written as one file per stock.
void tst_Output::presets()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, file);
    const TaPreset* preset = FindTaPreset(entry);
    QVERIFY(preset);
    QCOMPARE(TaPresets().size(), 18);
    QCOMPARE(TaProgramEntries().first(), UserFormatEntry());
    QCOMPARE(OutputDateFormats().at(PresetDateFormatIndex(OutputDateFormats(), preset->dateFormat)),
             preset->dateFormat);

    m_state.strOutputFormat = preset->outputFormat;
    m_state.strOutputDateFormat = preset->dateFormat;
    m_state.strDelimiter = preset->delimiter == u"tab" ? QStringLiteral("\t") : preset->delimiter;
    m_state.bDecimalDot = preset->decimal == u".";
    for (const TaOptionSetting& setting : preset->options) {
        if (setting.option == TaOption::AscendingDates)
            m_state.bAscendingDates = setting.on;
        if (setting.option == TaOption::AddHeader) {
            m_state.bAddHeader = setting.on;
            m_state.strHeaderText = preset->headerText;
        }
    }
    CreateOutputLine(m_state);
    QVERIFY(run(kAsmlOnly).success);
    QCOMPARE(outputFiles(), (Files({{"ASML.AS.csv", file}})));
}

// Grouping and sorting never depend on the date format: every format gives the same files
// (per-date names are made from the dates read back), with the same number of lines.
void tst_Output::everyDateFormatGivesTheSameBlocks()
{
    const AppState base = m_state;
    const auto shape = [&](const QString& format, bool perDate) {
        m_state = base;
        m_state.bOneFilePerStock = !perDate;
        m_state.strOutputDateFormat = format;
        QDir(outPath()).removeRecursively();
        QDir().mkpath(outPath());
        const OutputResult result = run(kTwoStocks);
        QStringList summary{QString::number(result.success)};
        const FileMap files = outputFiles();
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            summary << it.key() + u':' + QString::number(it.value().count("\r\n"));
        return summary;
    };
    for (bool perDate : {true, false}) {
        const QStringList reference = shape(QStringLiteral("YYYY-MM-DD"), perDate);
        QCOMPARE(reference.size(), 3);
        for (const QString& format : OutputDateFormats())
            QCOMPARE(shape(format, perDate), reference);
    }
}

void tst_Output::reservedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("Conoco") << "/q/Conoco.csv" << true;
    QTest::newRow("commerzbank, any case") << "/q/commerzbank" << true;
    QTest::newRow("Auxiliary") << "/q/Auxiliary" << true;
    QTest::newRow("a stretch between names") << "/q/3 Cats" << true;
    QTest::newRow("Apple") << "/q/Apple" << false;
    QTest::newRow("indexed in front") << "/q/(1) Conoco.csv" << false;
    QTest::newRow("only the file name counts") << "/Conoco/Apple" << false;
}

void tst_Output::reservedNames()
{
    QFETCH(QString, path);
    QFETCH(bool, reserved);
    QCOMPARE(IsReservedDeviceName(path), reserved);
}

// An impossible date, one before any quote, and a row without a date are left out and counted for
// the summary; a date-time with zone and fraction is read as its date.
void tst_Output::rowsWithoutAValidDateAreLeftOutAndCounted()
{
    const QByteArray download = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                "2024-01-04T00:00:00.000Z,650.5,655,648.25,652.1,652.1,410000\n"
                                "2023-02-30,1,1,1,1,1,1\n"
                                "0001-01-01,1,1,1,1,1,1\n"
                                ",,,,,,\n"
                                "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n";
    const OutputResult result = run(download);
    QVERIFY(result.success);
    QCOMPARE(outputFiles(), Files({{"ASML.AS.csv", Lines({kA3, kA4})}}));
    QCOMPARE(m_state.outcome.undatedRows, 3);
}

void tst_Output::dedicatedNames_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("all parts") << "code,name,date"
                               << "ASML.AS"
                               << "Asml Holding"
                               << "2024-01-31 - ASML.AS - Asml Holding";
    QTest::newRow("empty name leaves no dash") << "code,name"
                                               << "ASML.AS"
                                               << ""
                                               << "ASML.AS";
    QTest::newRow("date alone") << "date"
                                << "ASML.AS"
                                << "Asml"
                                << "2024-01-31";
    QTest::newRow("nothing to name it by") << "name"
                                           << "ASML.AS"
                                           << ""
                                           << "unknown_stockname";
    QTest::newRow("slash in a name") << "name"
                                     << "X"
                                     << "AT/T Inc"
                                     << "AT-T Inc";
    QTest::newRow("NUL in a code") << "code,name" << QStringLiteral("EVIL").append(QChar(0)).append(u"X") << "Evil"
                                   << "EVIL-X - Evil";
}

void tst_Output::dedicatedNames()
{
    QFETCH(QString, parts);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    Apply(m_state, QStringLiteral("parts=") + parts);
    QCOMPARE(MakeDedicatedFileName(m_state, code, name, QStringLiteral("/q/")), QStringLiteral("/q/") + fileName);
}

// The decimal sign change gives what its three replacements in a row give, also where a
// protected dot, the placeholder and apostrophes meet.
void tst_Output::dotsAndCommas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimalDot");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma") << QStringLiteral("BRK'.'B;186.83;1.5") << false << QStringLiteral("BRK.B;186,83;1,5");
    QTest::newRow("dot") << QStringLiteral("BRK'.'B;186.83") << true << QStringLiteral("BRK.B;186.83");
    QTest::newRow("placeholder in the text") << QStringLiteral("PuntExtensie 1.5") << false << QStringLiteral(". 1,5");
    QTest::newRow("protected dot inside the placeholder")
        << QStringLiteral("Punt'.'Extensie.'.'") << false << QStringLiteral("Punt.Extensie,.");
    QTest::newRow("placeholder between apostrophes")
        << QStringLiteral("'PuntExtensie' 2.5") << false << QStringLiteral(". 2,5");
    QTest::newRow("quoted comma wins") << QStringLiteral("a','b'.'c") << true << QStringLiteral("a.b'.'c");
    QTest::newRow("overlapping protected dots") << QStringLiteral("'.'.'x") << false << QStringLiteral(".,'x");
    QTest::newRow("no apostrophe") << QStringLiteral("1.2,3") << true << QStringLiteral("1.2,3");
}

void tst_Output::dotsAndCommas()
{
    QFETCH(QString, text);
    QFETCH(bool, decimalDot);
    QFETCH(QString, expected);
    ChangeDotsAndCommas(text, decimalDot);
    QCOMPARE(text, expected);
}

void tst_Output::noQuotesInRange()
{
    m_state.lStartDate = DayNumber(QDate(2024, 2, 1));
    m_state.lEndDate = DayNumber(QDate(2024, 2, 29));
    const OutputResult result = run(kTwoStocks);
    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(m_dialogs.notifications, QStringList{m_state.text(89)});
    QVERIFY(outputFiles().isEmpty());
}

// Every downloaded code ends written or recorded, in every arrangement: a stock whose rows all
// lie outside the dates, or lack a price, and one whose answer never reached the conversion.
void tst_Output::codesWithoutQuotesAreRecorded_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("per stock") << "" << QStringList{u"ASML.AS.csv"_qs, u"PHIA.AS.csv"_qs};
    QTest::newRow("all in one") << "arrangement=all|dllist" << QStringList{u"AEX.csv"_qs};
    QTest::newRow("per date") << "arrangement=date" << QStringList{u"2024-01-03 AEX.csv"_qs, u"2024-01-04 AEX.csv"_qs};
}

void tst_Output::codesWithoutQuotesAreRecorded()
{
    QFETCH(QString, settings);
    Apply(m_state, settings);
    const QByteArray download = QByteArray(kEmptyMiddleStock)
                                + "Absurd,ABS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                  "2024-01-03,,,,,,\n"
                                  "2024-01-04,1.5,,,,,\n";
    m_downloaded = QStringList{u"Asml Holding,ASML.AS"_qs, u"Empty NV,EMP.AS"_qs, u"Philips,PHIA.AS"_qs,
                               u"Absurd,ABS"_qs, u"Gone,GONE"_qs};
    m_state.outcome.codes = 5;
    QVERIFY(run(download).success);
    QStringList missing;
    for (const MissingCode& code : std::as_const(m_state.outcome.missing))
        missing << code.name + u'/' + code.code + u": "_qs + code.reason;
    const QString reason = u": no quotes in the answer for the dates asked"_qs;
    QCOMPARE(missing,
             (QStringList{u"Empty NV/EMP.AS"_qs + reason, u"Absurd/ABS"_qs + reason, u"Gone/GONE"_qs + reason}));
    QTEST(outputFiles().keys(), "files");
    QVERIFY(!outputFiles().values().join().contains("ABS"));
}

void tst_Output::stopWritesNothing()
{
    m_home->write(QStringLiteral("out/ASML.AS.csv"), "old\r\n");
    // Stop is pressed while the download file is read.
    m_view.onEvents = [this](int) { m_state.bStop = true; };
    const OutputResult result = run(kTwoStocks);
    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(outputFiles(), (Files({{"ASML.AS.csv", "old\r\n"}})));
}

// Stop pressed at any point of a conversion in many sections (converted beside this thread): the
// files written are those of the first stocks, each exactly as a full run writes it, and never
// all of them. Each answer is longer than a piece of the file read at once, so that each is a
// section of its own; the lines before the dates asked for only make it so.
void tst_Output::stopLaterKeepsWholeFiles()
{
    constexpr int kStocks = 6;
    const QByteArray before = QByteArray("2023-12-29,1,2,0.5,1.5,1.5,1000\n").repeated(kFilePiece / 30);
    QByteArray download;
    for (int stock = 1; stock <= kStocks; ++stock) {
        download += "Stock " + QByteArray::number(stock) + ",S" + QByteArray::number(stock)
                    + ".AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n" + before;
        for (int day = 2; day <= 31; ++day)
            download += QDate(2024, 1, day).toString(u"yyyy-MM-dd").toLatin1() + ",1" + QByteArray::number(stock)
                        + ",2,0.5,1.5,1.5,1000\n";
    }
    QVERIFY(run(download, 1).success);
    const FileMap full = outputFiles();
    QCOMPARE(full.size(), kStocks);
    const int rounds = m_view.eventRounds;
    bool someWritten = false;
    for (int stopRound = 1; stopRound <= rounds; ++stopRound) {
        QVERIFY(QDir(outPath()).removeRecursively() && QDir().mkpath(outPath()));
        m_state.bStop = false;
        m_view.eventRounds = 0;
        m_view.onEvents = [&](int round) { m_state.bStop = m_state.bStop || round >= stopRound; };
        m_state.outcome = RunOutcome();
        m_downloaded.clear();
        for (int stock = 1; stock <= kStocks; ++stock)
            m_downloaded << QStringLiteral("Stock %1,S%1.AS").arg(stock);
        const OutputResult result = run(download, 1);
        if (m_view.eventRounds < stopRound)
            continue;  // this time the conversion was done before that round
        QVERIFY2(!result.success, qPrintable(QString::number(stopRound)));
        const FileMap written = outputFiles();
        QVERIFY(written.size() < full.size());
        for (int stock = 1; stock <= int(written.size()); ++stock) {
            const QString name = QStringLiteral("S%1.AS.csv").arg(stock);
            QCOMPARE(written.value(name), full.value(name));
        }
        // Every stock not written is accounted for.
        QCOMPARE(m_state.outcome.missing.size(), kStocks - written.size());
        for (const MissingCode& code : std::as_const(m_state.outcome.missing)) {
            QVERIFY(!written.contains(code.code + u".csv"_qs));
            QCOMPARE(code.reason, u"stopped before its file was written"_qs);
        }
        someWritten = someWritten || !written.isEmpty();
    }
    QVERIFY(someWritten);
}

// Appending rewrites the whole file; when that write fails (here: the file-size limit stands in
// for a full disk), the old file stays exactly as it was. A new file that cannot be written whole
// is not there at all, and leaves no temporary file behind.
void tst_Output::failedWriteKeepsWhatWasThere_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("append onto an existing file") << true;
    QTest::newRow("new file") << false;
}

void tst_Output::failedWriteKeepsWhatWasThere()
{
    QFETCH(bool, existing);
    Apply(m_state, QStringLiteral("append"));
    QByteArray history;
    for (int day = 1; day <= 200; ++day)
        history += "ASML.AS,D," + QDate(2023, 1, 1).addDays(day).toString(u"MM/dd/yy").toLatin1() + ",1,1,1,1,1\r\n";
    const FileMap before = existing ? Files({{"ASML.AS.csv", history}}) : FileMap();
    if (existing)
        m_home->write(QStringLiteral("out/ASML.AS.csv"), history);
    // Every day of January: the new file is larger than the limit below, the error report is not.
    QByteArray download = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n";
    for (int day = 2; day <= 31; ++day)
        download += QDate(2024, 1, day).toString(u"yyyy-MM-dd").toLatin1() + ",640,651.5,639.8,650.5,650.5,380000\n";
    m_home->write(QStringLiteral("tmp/download.csv"), download);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const OutputResult result = Convert2TaFiles(
        m_state, m_view, {m_state.strTempPad + QStringLiteral("download.csv"), {}}, QStringLiteral("Hist"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(outputFiles(), before);
    QVERIFY(errorLog().contains("DiskRWBas.WriteFileToDisk"));
}

QTEST_GUILESS_MAIN(tst_Output)
#include "tst_output.moc"
