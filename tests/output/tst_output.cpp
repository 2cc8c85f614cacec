/*
 * Qt data-driven tests on the fixture's state. Each _data slot adds rows, and its partner fetches
 * them and changes m_state, often through Apply with a settings string such as "land=1|dot=0".
 * Some tests call one output helper directly and compare its text. Others convert a download
 * through the fixture's run() and compare outputFiles(), the result, the notifications or the
 * outcome counters with what is expected.
 */
#include "OutputFixture.h"

#include "convert/Dates.h"
#include "convert/TextScan.h"
#include "files/FileBasics.h"
#include "output/FileNames.h"
#include "output/FileWriting.h"
#include "output/OutputFormat.h"
#include "output/TaPresets.h"
#include "texts/TextIds.h"

#include <QDir>
#include <QTest>

// What every arrangement shares: the column map and the output line, the lines kept, the presets,
// file names, the decimal sign, and the stage's own outcomes (nothing kept, codes without quotes,
// rows without a date, Stop before anything is written).
class tst_Output : public OutputFixture {
    Q_OBJECT
private Q_SLOTS:
    void columnMap_data();
    void columnMap();
    void outputLine_data();
    void outputLine();
    void lineFilter_data();
    void lineFilter();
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
};

void tst_Output::columnMap_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("map");
    // In each expected map a column name becomes a fixed number (Code 8, Date 0 in this row), and
    // TextField keeps its text D.
    QTest::newRow("default layout") << "Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"
                                    << "8=0,11=1,TextField=D,0=2,1=3,2=4,3=5,4=6,6=7";
    QTest::newRow("names, OI, text") << "Name,0,Date,1,Text,2,TextField,HH:MM,OI,3,"
                                     << "7=0,0=1,11=2,TextField=HH:MM,5=3";
    // The unknown name Bogus and the trailing "Date" without a column are both dropped, which
    // leaves only the code.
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
    // Under a decimal comma the code's dot is wrapped as '.' so that the later dot-to-comma change
    // leaves it a dot (see dotsAndCommas).
    QTest::newRow("decimal comma protects the code's dots")
        << "dot=0" << quote << "ASML'.'AS,D,01/03/24,640,651.5,639.8,650.5,380000";
    // With land code 1 the exchange suffix goes, so the code has no dot left to protect.
    QTest::newRow("Landcode 1 drops the exchange")
        << "land=1|dot=0" << quote << "ASML,D,01/03/24,640,651.5,639.8,650.5,380000";
    QTest::newRow("OI is always 0") << "format=Date,0,OI,1,Close,2," << quote << "01/03/24,0,650.5";
    // Columns 1 to 4 have nothing mapped, so four empty fields stand between the code and the
    // close.
    QTest::newRow("highest column 5 ends the line") << "format=Code,0,Close,5," << quote << "ASML.AS,,,,,650.5";
    // No field is mapped to column 0, so the line starts at column 1 with no leading delimiter.
    QTest::newRow("empty first column loses its delimiter") << "format=Date,1,Close,2," << quote << "01/03/24,650.5";
    QTest::newRow("HH:MM text column") << "format=Date,0,Text,1,TextField,HH:MM,Close,2," << quote
                                       << "01/03/24,00:00,650.5";
    // The quote's volume is empty, and its column disappears along with its delimiter.
    QTest::newRow("empty quote field at the end") << "format=Code,0,Close,1,Volume,2,"
                                                  << "2024-01-03,640,651.5,639.8,650.5,650.5,"
                                                  << "ASML.AS,650.5";
    QTest::newRow("name column") << "format=Name,0,Code,1," << quote << "Asml Holding,ASML.AS";
    // A line made only of an empty field is itself empty, which the second half of the test relies
    // on.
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
    // Reads the output line that Apply's settings left in strShuffeledLineHist, and must succeed
    // for every row.
    QVERIFY(PrepareColumnMap(m_state.strShuffeledLineHist, map));
    QString out;
    // The code passes through OutputCode first, so the land code and the dot protection reach the
    // line.
    const QString code = OutputCode(QStringLiteral("ASML.AS"), m_state);
    BuildOutputLine(out, CsvFields(quote), u"01/03/24", map, u"Asml Holding", code);
    QCOMPARE(out, line);
    // After other lines: the line end comes only with a line.
    out = QStringLiteral("before");
    BuildOutputLine(out, CsvFields(quote), u"01/03/24", map, u"Asml Holding", code, u"\r\n");
    // For the empty-line row the text stays just "before", with no dangling line end.
    QCOMPARE(out, line.isEmpty() ? QStringLiteral("before") : QStringLiteral("before\r\n") + line);
}

void tst_Output::lineFilter_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("skipped");
    // taken marks a date already seen. In history mode a repeat is skipped only with a list, and
    // never on the range's start date, 2024-01-02.
    QTest::newRow("in range") << "2024-01-03" << false << "hist" << false;
    QTest::newRow("repeated date with a list") << "2024-01-03" << true << "hist" << true;
    QTest::newRow("repeated date without a list") << "2024-01-03" << true << "nolist" << false;
    QTest::newRow("repeated start date") << "2024-01-02" << true << "hist" << false;
    QTest::newRow("before the range") << "2023-12-29" << false << "hist" << true;
    // Latest quotes keep dates before the range, and yesterday keeps dates after it.
    QTest::newRow("before the range, latest quotes") << "2023-12-29" << false << "vandaag" << false;
    QTest::newRow("after the range") << "2024-02-01" << false << "hist" << true;
    QTest::newRow("after the range, yesterday") << "2024-02-01" << false << "yesterday" << false;
    // In these rows latest quotes take the range out of play, so only the reading of the date
    // decides: an impossible day, year 1, an empty text and the compact 20240103 all give a
    // skipped line.
    QTest::newRow("day 32 is no date") << "2024-01-32" << false << "vandaag" << true;
    QTest::newRow("30 February is no date") << "2023-02-30" << false << "vandaag" << true;
    QTest::newRow("year 1 is no quote's") << "0001-01-01" << false << "vandaag" << true;
    QTest::newRow("empty") << "" << false << "vandaag" << true;
    // Date-times with a zone, a fraction or an offset are read as their date, 2024-01-05, which
    // lies inside the range.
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

void tst_Output::presets_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("file");
    // The entry's text names both the test row and the preset, and the expected file is the lines
    // joined by Lines.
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
    // Quicken puts the close second, before the date.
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
    // MetaTrader 4 has no code column and writes the time as 00:00.
    row("MetaTrader 4",
        {"2024.01.03,00:00,640,651.5,639.8,650.5,380000", "2024.01.04,00:00,650.5,655,648.25,652.1,410000"});
    row("EffectenBeheer slotkoersen", {"Asml Holding,ASML.AS,03/01/24,640,651.5,639.8,650.5,380000",
                                       "Asml Holding,ASML.AS,04/01/24,650.5,655,648.25,652.1,410000"});
    // The header names five columns although each line has eight fields.
    row("EffectenBeheer Yahoo Historisch",
        {"Date,Open,High,Low,Close", "Asml Holding,ASML.AS,2024-01-03,640,651.5,639.8,650.5,380000",
         "Asml Holding,ASML.AS,2024-01-04,650.5,655,648.25,652.1,410000"});
    // A header and descending dates, so 4 January comes before 3 January.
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
    // Checked in every row: there are 18 presets, the user format is the first program entry, and
    // the preset's date format is found in the list of date formats.
    QCOMPARE(TaPresets().size(), 18);
    QCOMPARE(TaProgramEntries().first(), UserFormatEntry());
    QCOMPARE(OutputDateFormats().at(PresetDateFormatIndex(OutputDateFormats(), preset->dateFormat)),
             preset->dateFormat);

    m_state.strOutputFormat = preset->outputFormat;
    m_state.strOutputDateFormat = preset->dateFormat;
    // The preset gives a tab as the word "tab", which is turned into the character.
    m_state.strDelimiter = preset->delimiter == u"tab" ? QStringLiteral("\t") : preset->delimiter;
    m_state.bDecimalDot = preset->decimal == u".";
    // Only the AscendingDates and AddHeader options are applied, and the preset's header text is
    // used only when AddHeader is listed.
    for (const TaOptionSetting& setting : preset->options) {
        if (setting.option == TaOption::AscendingDates)
            m_state.bAscendingDates = setting.on;
        if (setting.option == TaOption::AddHeader) {
            m_state.bAddHeader = setting.on;
            m_state.strHeaderText = preset->headerText;
        }
    }
    // Rebuilt after the preset's settings so that the run writes in the preset's layout.
    CreateOutputLine(m_state);
    QVERIFY(run(kAsmlOnly).success);
    // Each expected file is named by the code, as the fixture's arrangement writes one file per
    // stock.
    QCOMPARE(outputFiles(), (Files({{"ASML.AS.csv", file}})));
}

// Grouping and sorting never depend on the date format: every format gives the same files
// (per-date names are made from the dates read back), with the same number of lines.
void tst_Output::everyDateFormatGivesTheSameBlocks()
{
    const AppState base = m_state;
    // Starts from the same base state each time and empties the output folder, so files from an
    // earlier format cannot count. The summary is the success flag plus each file name with its
    // count of CR LF line ends.
    const auto shape = [&](const QString& format, bool perDate) {
        m_state = base;
        // perDate clears one file per stock, which leaves the fixture's state to write files by
        // date.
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
        // Three entries: the success flag and two files.
        QCOMPARE(reference.size(), 3);
        // Every date format must give the same names and line counts as YYYY-MM-DD.
        for (const QString& format : OutputDateFormats())
            QCOMPARE(shape(format, perDate), reference);
    }
}

void tst_Output::reservedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("reserved");
    // Case and the extension play no part (Conoco.csv, commerzbank), a prefix such as "(1) " makes
    // a name ordinary, and only the last path component is checked.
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
    // Five rows: one date-time that is kept, 30 February, year 1, an empty row, and one plain date
    // that is kept.
    const QByteArray download = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                "2024-01-04T00:00:00.000Z,650.5,655,648.25,652.1,652.1,410000\n"
                                "2023-02-30,1,1,1,1,1,1\n"
                                "0001-01-01,1,1,1,1,1,1\n"
                                ",,,,,,\n"
                                "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n";
    const OutputResult result = run(download);
    QVERIFY(result.success);
    QCOMPARE(outputFiles(), Files({{"ASML.AS.csv", Lines({kA3, kA4})}}));
    // The three rows left out are counted, not reported one by one.
    QCOMPARE(m_state.outcome.undatedRows, 3);
}

void tst_Output::dedicatedNames_data()
{
    QTest::addColumn<QString>("parts");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    // Whatever the order of the parts, the name comes out as date, code and name joined by " - ";
    // the date part here is 2024-01-31.
    QTest::newRow("all parts") << "code,name,date"
                               << "ASML.AS"
                               << "Asml Holding"
                               << "2024-01-31 - ASML.AS - Asml Holding";
    QTest::newRow("empty name leaves no dash") << "code,name"
                                               << "ASML.AS"
                                               << ""
                                               << "ASML.AS";
    // An empty name drops its part and its dash, and with no part to name the file by, it becomes
    // "unknown_stockname".
    QTest::newRow("date alone") << "date"
                                << "ASML.AS"
                                << "Asml"
                                << "2024-01-31";
    QTest::newRow("nothing to name it by") << "name"
                                           << "ASML.AS"
                                           << ""
                                           << "unknown_stockname";
    // A slash in a name and a NUL in a code each become a dash.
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
    // The folder passed in comes back in front of the name.
    QCOMPARE(MakeDedicatedFileName(m_state, code, name, QStringLiteral("/q/")), QStringLiteral("/q/") + fileName);
}

// The decimal sign change gives what its three replacements in a row give, also where a
// protected dot, the placeholder and apostrophes meet.
void tst_Output::dotsAndCommas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimalDot");
    QTest::addColumn<QString>("expected");
    // Without a decimal dot, '.' turns into a plain dot and every other dot into a comma. With a
    // decimal dot only the apostrophes go.
    QTest::newRow("comma") << QStringLiteral("BRK'.'B;186.83;1.5") << false << QStringLiteral("BRK.B;186,83;1,5");
    QTest::newRow("dot") << QStringLiteral("BRK'.'B;186.83") << true << QStringLiteral("BRK.B;186.83");
    // The placeholder text turns into a dot, also between apostrophes, and that dot is not changed
    // again.
    QTest::newRow("placeholder in the text") << QStringLiteral("PuntExtensie 1.5") << false << QStringLiteral(". 1,5");
    QTest::newRow("protected dot inside the placeholder")
        << QStringLiteral("Punt'.'Extensie.'.'") << false << QStringLiteral("Punt.Extensie,.");
    QTest::newRow("placeholder between apostrophes")
        << QStringLiteral("'PuntExtensie' 2.5") << false << QStringLiteral(". 2,5");
    // With a decimal dot a quoted comma becomes a dot, and the protected dot after it keeps its
    // apostrophes.
    QTest::newRow("quoted comma wins") << QStringLiteral("a','b'.'c") << true << QStringLiteral("a.b'.'c");
    // The first '.' is taken as protected, and the dot that follows becomes a comma.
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
    // February 2024 holds none of the download's January dates.
    m_state.lStartDate = DayNumber(QDate(2024, 2, 1));
    m_state.lEndDate = DayNumber(QDate(2024, 2, 29));
    const OutputResult result = run(kTwoStocks);
    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    // Exactly one notice, the text for no quotes in the download, and nothing is written.
    QCOMPARE(m_dialogs.notifications, QStringList{m_state.text(TextId::NoQuotesInDownload)});
    QVERIFY(outputFiles().isEmpty());
}

// Every downloaded code ends written or recorded, in every arrangement: a stock whose rows all
// lie outside the dates, or lack a price, and one whose answer never reached the conversion.
void tst_Output::codesWithoutQuotesAreRecorded_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("files");
    // One row for each arrangement, with the files it must leave.
    QTest::newRow("per stock") << "" << QStringList{u"ASML.AS.csv"_qs, u"PHIA.AS.csv"_qs};
    QTest::newRow("all in one") << "arrangement=all|dllist" << QStringList{u"AEX.csv"_qs};
    QTest::newRow("per date") << "arrangement=date" << QStringList{u"2024-01-03 AEX.csv"_qs, u"2024-01-04 AEX.csv"_qs};
}

void tst_Output::codesWithoutQuotesAreRecorded()
{
    QFETCH(QString, settings);
    Apply(m_state, settings);
    // ABS has a row without any price and a row with only an open. Both are kept out of every
    // file, and the stock counts as missing.
    const QByteArray download = QByteArray(kEmptyMiddleStock)
                                + "Absurd,ABS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                  "2024-01-03,,,,,,\n"
                                  "2024-01-04,1.5,,,,,\n";
    // Five codes were downloaded, but GONE has no answer in the download at all.
    m_downloaded = QStringList{u"Asml Holding,ASML.AS"_qs, u"Empty NV,EMP.AS"_qs, u"Philips,PHIA.AS"_qs,
                               u"Absurd,ABS"_qs, u"Gone,GONE"_qs};
    m_state.outcome.codes = 5;
    QVERIFY(run(download).success);
    QStringList missing;
    for (const MissingCode& code : std::as_const(m_state.outcome.missing))
        missing << code.name + u'/' + code.code + u": "_qs + code.reason;
    const QString reason = u": no quotes in the answer for the dates asked"_qs;
    // The missing codes come in download order, and all three share the same reason whether their
    // rows lacked prices or never arrived.
    QCOMPARE(missing,
             (QStringList{u"Empty NV/EMP.AS"_qs + reason, u"Absurd/ABS"_qs + reason, u"Gone/GONE"_qs + reason}));
    QTEST(outputFiles().keys(), "files");
    QVERIFY(!outputFiles().values().join().contains("ABS"));
}

void tst_Output::stopWritesNothing()
{
    // The old file is there to show that a stopped run leaves it untouched.
    m_home->write(QStringLiteral("out/ASML.AS.csv"), "old\r\n");
    // Stop is pressed while the download file is read.
    m_view.onEvents = [this](int) { m_state.bStop = true; };
    const OutputResult result = run(kTwoStocks);
    QVERIFY(!result.success);
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(outputFiles(), (Files({{"ASML.AS.csv", "old\r\n"}})));
}

QTEST_GUILESS_MAIN(tst_Output)
#include "tst_output.moc"
