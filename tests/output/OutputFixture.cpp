/*
 * Provides the sample downloads, file-map helpers and settings parser shared by the output-stage
 * tests, and the OutputFixture base that runs Convert2TaFiles in a fresh home. initTestCase fixes
 * the run's "now" once; init then builds, for every test function, a new TestHome, an empty
 * storage folder, cleared dialog and view records, and an AppState set for an EODHD history list
 * download written one file per stock, and installs an ErrorHandler on that state. A writesFiles
 * row changes that state through Apply, and checkWritesFiles runs it twice, with the download read
 * whole and with sectionChars 1, comparing the storage folder and the reported files after each
 * run.
 */
#include "OutputFixture.h"

#include "convert/Dates.h"
#include "output/OutputFormat.h"
#include "state/Clock.h"
#include "texts/Texts.h"

#include <QDirIterator>
#include <QTest>

const char* const kTwoStocks = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                               "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                               "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n"
                               "Philips,PHIA.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                               "2024-01-03,18.5,18.9,18.4,18.8,18.8,5100000\n"
                               "2024-01-04,18.8,19.1,18.7,19.05,19.05,4800000\n";
const char* const kAsmlOnly = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                              "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                              "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n";
// Empty NV keeps nothing: its 2023-12-01 line falls before the fixture's start date of 2024-01-02,
// and its other line has a null open.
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

// Dates are written in the fixture's MM/DD/YY format, so 2024-01-03 becomes 01/03/24, with the
// fixed text field D after the name and the adjusted close left out.
const char* const kA3 = "ASML.AS,D,01/03/24,640,651.5,639.8,650.5,380000";
const char* const kA4 = "ASML.AS,D,01/04/24,650.5,655,648.25,652.1,410000";
const char* const kP3 = "PHIA.AS,D,01/03/24,18.5,18.9,18.4,18.8,5100000";
const char* const kP4 = "PHIA.AS,D,01/04/24,18.8,19.1,18.7,19.05,4800000";
const char* const kHeader = "Code,Text,Date,Open,High,Low,Close,Volume";

// QMap::insert replaces an existing key, so a repeated name keeps the last bytes given.
FileMap Files(std::initializer_list<std::pair<const char*, QByteArray>> files)
{
    FileMap map;
    for (const auto& [name, bytes] : files)
        map.insert(QString::fromUtf8(name), bytes);
    return map;
}

// An empty list gives an empty array.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// Items are split on "|" with empty items skipped; the key is the text before the first "=", and
// the value is everything after it, so a value may itself contain "=".
void Apply(AppState& s, const QString& settings)
{
    for (const QString& item : settings.split(u'|', Qt::SkipEmptyParts)) {
        const QString key = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        if (key == u"arrangement") {
            // Both flags are derived from the one value, so "date", or any other word, turns both
            // off.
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
            // header, dllist, perdir and append switch their setting on whatever value follows.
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
            // An unknown key aborts the test run rather than being ignored.
            qFatal("unknown test setting %s", qPrintable(key));
        }
    }
    // The output line is rebuilt from the changed settings, as init does after setting its
    // defaults.
    CreateOutputLine(s);
}

void OutputFixture::initTestCase()
{
    // Every run in this class takes this moment as "now"; Clock is reset after the variable is
    // set.
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    Clock::reset();
}

void OutputFixture::init()
{
    // A new home per test function, so no file from an earlier test is seen.
    m_home = std::make_unique<TestHome>();
    m_downloaded.clear();
    m_home->write(QStringLiteral("Documents/.keep"), {});
    m_home->write(QStringLiteral("out/.keep"), {});
    // The .keep files create the Documents and storage folders; the storage one is removed again
    // because outputFiles lists hidden files and would report it.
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
    // The output line is built from the format, delimiter and date format just set.
    CreateOutputLine(s);
    m_state = s;
    // The handler is built on m_state, the member that outlives this function, not on the local
    // copy s.
    m_handler = std::make_unique<ErrorHandler>(m_state);
    installErrorSink(m_handler.get());
}

// The download is always written to tmp/download.csv first; sectionChars 0 selects the
// Convert2TaFiles call without a section size.
OutputResult OutputFixture::run(const QByteArray& download, qsizetype sectionChars)
{
    m_home->write(QStringLiteral("tmp/download.csv"), download);
    const DownloadedFile file{m_state.strTempPad + QStringLiteral("download.csv"), m_downloaded};
    return sectionChars > 0 ? Convert2TaFiles(m_state, m_view, file, sectionChars)
                            : Convert2TaFiles(m_state, m_view, file);
}

// Lists every file under the storage folder, subfolders and hidden files included, keyed by its
// path relative to that folder.
FileMap OutputFixture::outputFiles() const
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

void OutputFixture::addWritesFilesColumns()
{
    QTest::addColumn<QByteArray>("download");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<FileMap>("existing");
    QTest::addColumn<FileMap>("expected");
    QTest::addColumn<bool>("success");
}

// Settings are applied once and the result kept, so that both runs start from the same state.
void OutputFixture::checkWritesFiles()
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
        // The storage folder is emptied and recreated before each run, then given the row's files
        // that were there beforehand.
        QVERIFY(QDir(outPath()).removeRecursively() && QDir().mkpath(outPath()));
        for (auto it = existing.cbegin(); it != existing.cend(); ++it)
            m_home->write(QStringLiteral("out/") + it.key(), it.value());

        const OutputResult result = run(download, sectionChars);
        QCOMPARE(outputFiles(), expected);
        QCOMPARE(result.success, success);
        // Exactly the files this run wrote are reported.
        QStringList written;
        // A file counts as written when its expected bytes differ from what was there before, so a
        // new file or a changed one counts, and an untouched one does not.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (existing.value(it.key()) != it.value())
                written << outPath(it.key());
        }
        QStringList reported = result.writtenFiles;
        reported.sort();
        written.sort();
        QCOMPARE(reported, written);
        // Only the row tagged "column above 13" may leave a ConvertBas.ConvertHist entry in the
        // error log.
        QCOMPARE(errorLog().contains("ConvertBas.ConvertHist"),
                 QTest::currentDataTag() == QByteArray("column above 13"));
        QVERIFY(!QFile::exists(m_home->path(QStringLiteral("ESC2.csv"))));
    }
}
