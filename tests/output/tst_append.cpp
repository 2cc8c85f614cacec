// Appending new quotes to the files of stocks: what the files look like afterwards, for files the
// program wrote and files other tools made, and the memory it takes.
#include "convert/Dates.h"
#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "errorlog/ErrorHandler.h"
#include "output/FileWriting.h"
#include "output/OutputFormat.h"
#include "output/OutputRun.h"
#include "output/QuoteConversion.h"
#include "output/StockFileAppend.h"
#include "state/AppState.h"
#include "texts/Texts.h"

#include "support/QuietView.h"
#include "support/Rng.h"
#include "support/SampleState.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"

#include <QDate>
#include <QFile>
#include <QTest>

#include <optional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// ASML's quotes of 3 and 4 January as an EODHD download, and the lines they make.
const QByteArray kDownload = "Asml Holding,ASML.AS,Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                             "2024-01-04,650.5,655,648.25,652.1,652.1,410000\n"
                             "2024-01-03,640,651.5,639.8,650.5,650.5,380000\n";
const QByteArray kA3 = "ASML.AS,D,01/03/24,640,651.5,639.8,650.5,380000";
const QByteArray kA4 = "ASML.AS,D,01/04/24,650.5,655,648.25,652.1,410000";

qint64 PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What appending gave when the whole file was merged in memory (the program's way before files
// were merged as they are read), for the file's text with CR LF line ends: the text afterwards,
// none when the file was not written.
std::optional<QString> WholeMerge(const QString& text, const QString& block, const AppState& state)
{
    QString result = block;
    if (text.size() > 6) {
        result = text + kCrLf + block;
        RemoveEmptyLines(result, true, true);
        if (!RemoveDoubles(result, FieldColumn(state.strOutputFormat, u"Date"), state.strDelimiter))
            return std::nullopt;
    }
    SortOutputText(result, state);
    if (result.size() <= 6)
        return std::nullopt;
    AddHeader(result, state);
    RemoveEmptyLines(result, true, false);
    return result + kCrLf;
}

// The form of a file: its line end, a byte order mark, Windows-1252 (whose characters here are
// those of Latin-1) instead of UTF-8.
struct Form {
    QString lineEnd = kCrLf;
    bool byteOrderMark = false;
    bool windows1252 = false;
};

QByteArray InForm(QString text, const Form& form)
{
    text.replace(kCrLf, form.lineEnd);
    return (form.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray())
           + (form.windows1252 ? text.toLatin1() : text.toUtf8());
}

// The layouts the generated files come in: the columns ("date", "code", "text", "price"), the
// date format, the delimiter and the header text.
struct Layout {
    QStringList columns;
    QString dateFormat;
    QString qtDateFormat;
    QString delimiter;
    QString header;
};

const QList<Layout>& Layouts()
{
    static const QList<Layout> layouts = {
        {{u"code"_s, u"text"_s, u"date"_s, u"price"_s, u"price"_s, u"price"_s},
         u"MM/DD/YY"_s,
         u"MM/dd/yy"_s,
         u","_s,
         u"Code,Per,Date,Open,Close,Volume"_s},
        {{u"date"_s, u"price"_s, u"price"_s}, u"YYYY-MM-DD"_s, u"yyyy-MM-dd"_s, u";"_s, {}},
        {{u"code"_s, u"date"_s, u"price"_s},
         u"DD-MMM-YYYY"_s,
         u"dd-MMM-yyyy"_s,
         u"\t"_s,
         u"<TICKER>\t<DATE>\t<CLOSE>"_s},
        {{u"code"_s, u"date"_s, u"price"_s, u"price"_s},
         u"YYYYMMDD"_s,
         u"yyyyMMdd"_s,
         u"|"_s,
         u"<TICKER>|<DTYYYYMMDD>|<OPEN>|<CLOSE>"_s},
        {{u"code"_s, u"text"_s, u"date"_s, u"price"_s}, u"DD/MM/YYYY"_s, u"dd/MM/yyyy"_s, u";;"_s, {}},
    };
    return layouts;
}

// An output format that puts the date where the layout has it: all the merge reads of it.
QString OutputFormatOf(const Layout& layout)
{
    return u"Date,"_s + QString::number(layout.columns.indexOf(u"date"_s)) + u',';
}

QString Line(const Layout& layout, QDate day, int price, Rng& r)
{
    QStringList fields;
    for (const QString& column : layout.columns) {
        if (column == u"date")
            fields << day.toString(layout.qtDateFormat);
        else if (column == u"code")
            fields << u"ASML.AS"_s;
        else if (column == u"text")
            fields << u"D"_s;
        else
            fields << QString::number(price + r.below(50)) + u'.' + QString::number(r.below(10));
    }
    return fields.join(layout.delimiter);
}

// A file and new lines of one stock, as appending meets them: the file's days in order, a day
// twice now and then, empty lines, a header, a foreign first line, a line without a readable date;
// the new days overlapping the file's last days, with gaps, so that they replace some lines and fall
// between others. An irregular file has two lines swapped, or a line with a blank after each
// delimiter, whose date the sort may read as no date at all.
struct Case {
    QString existing;  // with CR LF line ends
    QString block;
    bool irregular = false;
};

Case MakeCase(Rng& r, const Layout& layout, bool ascending)
{
    const QDate first(2023, 6, 1);
    const int days = 3 + r.below(40);
    QStringList lines;
    for (int d = 0; d < days; ++d) {
        if (r.chance(10))
            continue;
        lines << Line(layout, first.addDays(d), 100 + d, r);
        if (r.chance(8))
            lines << Line(layout, first.addDays(d), 900 + d, r);
    }
    Case c;
    if (r.chance(10) && !lines.isEmpty()) {
        lines[r.below(int(lines.size()))].replace(layout.delimiter, layout.delimiter + u' ');
        c.irregular = true;
    }
    if (r.chance(8))
        lines.prepend(Line(layout, first, 1, r).replace(first.toString(layout.qtDateFormat), u"N/A"_s));
    if (!ascending)
        std::reverse(lines.begin(), lines.end());
    if (r.chance(8) && lines.size() > 2) {
        lines.swapItemsAt(r.below(int(lines.size())), r.below(int(lines.size())));
        c.irregular = true;
    }
    if (r.chance(30) && !layout.header.isEmpty())
        lines.prepend(layout.header);
    else if (r.chance(10))
        lines.prepend(QStringList{u"Date"_s, u"Open"_s, u"Close"_s}.join(layout.delimiter));
    for (int k = r.below(3); k > 0 && !lines.isEmpty(); --k)
        lines.insert(r.below(int(lines.size())), QString());
    c.existing = lines.join(kCrLf);
    if (r.chance(50))
        c.existing += kCrLf;
    // A character of Windows-1252 that is no ASCII.
    if (r.chance(20))
        c.existing.replace(layout.delimiter + u"D"_s + layout.delimiter,
                           layout.delimiter + u"D\u00e9"_s + layout.delimiter);

    QStringList block;
    const int from = days - r.below(8);
    const int to = from + 1 + r.below(8);
    for (int d = from; d < to; ++d) {
        if (!r.chance(30))
            block << Line(layout, first.addDays(d), 500 + d, r);
    }
    if (!ascending)
        std::reverse(block.begin(), block.end());
    c.block = block.join(kCrLf);
    if (r.chance(20))
        c.block.replace(layout.delimiter + u"D"_s + layout.delimiter,
                        layout.delimiter + u"D\u00e9"_s + layout.delimiter);
    return c;
}
}  // namespace

class tst_Append : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { installErrorSink(nullptr); }

    // First: the peak memory of the process is still that of the test's start.
    void largeFileTakesLittleMemory();
    void keepsTheFilesForm_data();
    void keepsTheFilesForm();
    void mergesAsTheWholeFileMergeDid();
    void largeFileOutOfOrderIsLeftAlone();

private:
    OutputResult appendDownload();
    QString outPath(const QString& name = {}) const { return m_home->path(QStringLiteral("out/") + name); }

    std::unique_ptr<TestHome> m_home;
    AppState m_state;
    ScriptedDialogs m_dialogs;
    QuietView m_view;
    std::unique_ptr<ErrorHandler> m_handler;
};

void tst_Append::init()
{
    m_home = std::make_unique<TestHome>();
    m_home->write(QStringLiteral("Documents/.keep"), {});
    m_home->write(QStringLiteral("out/.keep"), {});
    m_dialogs.notifications.clear();
    // One file per stock, named by its code, appended to; the date third.
    m_state = SampleRunState(QStringLiteral("eodhd"), false);
    ApplyLanguageTexts(m_state, QStringLiteral("English"));
    m_state.strTaal = QStringLiteral("English");
    m_state.sDocumentsFolder = m_home->path(QStringLiteral("Documents/"));
    m_state.strTempPad = m_home->path(QStringLiteral("tmp/"));
    m_state.strOpslagPad = outPath();
    m_state.bList = true;
    m_state.strOutputFormat = QStringLiteral("Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,");
    m_state.strOutputDateFormat = QStringLiteral("MM/DD/YY");
    m_state.strDelimiter = QStringLiteral(",");
    m_state.bDecimalDot = true;
    m_state.bOneFilePerStock = m_state.bAppendFiles = m_state.bOverWriteFiles = true;
    m_state.bAutomaticFileName = m_state.bCodeFN = true;
    m_state.strFileExtension = QStringLiteral("csv");
    CreateOutputLine(m_state);
    m_handler = std::make_unique<ErrorHandler>(m_state);
    installErrorSink(m_handler.get());
}

OutputResult tst_Append::appendDownload()
{
    m_home->write(QStringLiteral("tmp/download.csv"), kDownload);
    return Convert2TaFiles(m_state, m_view, {m_state.strTempPad + QStringLiteral("download.csv"), {}});
}

// Two new days appended to a file of some 80 MB (every day since 1981, and on: dates of years from
// 1981 on read in order) take memory for a few lines, not for the file.
void tst_Append::largeFileTakesLittleMemory()
{
    m_state.strOutputDateFormat = QStringLiteral("YYYY-MM-DD");
    m_state.lStartDate = DayNumber(QDate(9000, 1, 1));
    m_state.lEndDate = DayNumber(QDate(9000, 1, 31));
    QFile file(outPath(QStringLiteral("ASML.AS.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray piece;
    for (QDate day(1981, 1, 1); day < QDate(9000, 1, 1); day = day.addDays(1)) {
        piece += "ASML.AS,D," + day.toString(u"yyyy-MM-dd").toLatin1() + ",1,1,1,1,1\r\n";
        if (piece.size() > (1 << 20)) {
            QCOMPARE(file.write(piece), piece.size());
            piece.clear();
        }
    }
    QCOMPARE(file.write(piece), piece.size());
    file.close();
    const qint64 size = file.size();
    QVERIFY(size > 80'000'000);

    m_home->write(QStringLiteral("tmp/download.csv"), QByteArray(kDownload).replace("2024-", "9000-"));
    const qint64 before = PeakMemoryKb();
    QVERIFY(Convert2TaFiles(m_state, m_view, {m_state.strTempPad + QStringLiteral("download.csv"), {}}).success);
    const qint64 grown = PeakMemoryKb() - before;
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(grown / 1024)));

    const QByteArray last = "ASML.AS,D,8999-12-31,1,1,1,1,1\r\n";
    const QByteArray added = "ASML.AS,D,9000-01-03,640,651.5,639.8,650.5,380000\r\n"
                             "ASML.AS,D,9000-01-04,650.5,655,648.25,652.1,410000\r\n";
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), size + added.size());
    QVERIFY(file.seek(size - last.size()));
    QCOMPARE(file.readAll(), last + added);
}

// A file made by another tool keeps its line ends and its bytes, also where the new days fall
// between its own and the lines are written anew.
void tst_Append::keepsTheFilesForm_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray a2 = "ASML.AS,D,01/02/24,1,1,1,1,1";
    const QByteArray a3 = "ASML.AS,D,01/03/24,1,1,1,1,1";
    const QByteArray a5 = "ASML.AS,D,01/05/24,1,1,1,1,1";
    QTest::newRow("LF") << a2 + "\n" << a2 + "\n" + kA3 + "\n" + kA4 + "\n";
    QTest::newRow("LF, the new days between the file's") << a2 + "\n" + a3 + "\n\n" + a5 + "\n"
                                                         << a2 + "\n" + kA3 + "\n" + kA4 + "\n" + a5 + "\n";
    QTest::newRow("CR") << a2 + "\r" + a3 << a2 + "\r" + kA3 + "\r" + kA4 + "\r";
    const QByteArray windows2 = "ASML.AS,Caf\xe9 \x80 \x81,01/02/24,1,1,1,1,1";
    const QByteArray windows5 = "ASML.AS,Caf\xe9 \x80 \x81,01/05/24,1,1,1,1,1";
    QTest::newRow("Windows-1252") << windows2 + "\r\n" << windows2 + "\r\n" + kA3 + "\r\n" + kA4 + "\r\n";
    QTest::newRow("Windows-1252, the new days between the file's")
        << windows2 + "\r\n" + windows5 + "\r\n"
        << windows2 + "\r\n" + kA3 + "\r\n" + kA4 + "\r\n" + windows5 + "\r\n";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + a2 + "\r\n"
                                     << "\xEF\xBB\xBF" + a2 + "\r\n" + kA3 + "\r\n" + kA4 + "\r\n";
}

void tst_Append::keepsTheFilesForm()
{
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, expected);
    m_home->write(QStringLiteral("out/ASML.AS.csv"), existing);
    QVERIFY(appendDownload().success);
    QCOMPARE(m_home->read(QStringLiteral("out/ASML.AS.csv")), expected);
    QVERIFY(m_dialogs.notifications.isEmpty());
}

// Files in every layout and form, in both date orders, with what files meet in use: merged as they
// are read, they come out as merging the whole file in memory made them, byte for byte, in their
// own form, with the same notices. A file not in date order may be left to the merge in memory;
// with no room for that it is left as it was.
void tst_Append::mergesAsTheWholeFileMergeDid()
{
    Rng r{20240131};
    const QString path = outPath(QStringLiteral("ASML.AS.csv"));
    int merged = 0;
    for (int n = 0; n < 600; ++n) {
        const Layout& layout = Layouts()[n % Layouts().size()];
        AppState state = m_state;
        state.strOutputFormat = OutputFormatOf(layout);
        state.strOutputDateFormat = layout.dateFormat;
        state.strDelimiter = layout.delimiter;
        state.bAscendingDates = r.chance(50);
        state.strHeaderText = layout.header;
        state.bAddHeader = !layout.header.isEmpty() && r.chance(50);
        const Case c = MakeCase(r, layout, state.bAscendingDates);
        Form form;
        form.lineEnd = r.chance(60) ? kCrLf : r.chance(60) ? u"\n"_s : u"\r"_s;
        form.byteOrderMark = r.chance(10);
        // Only a file that holds a character not in ASCII is known to be in Windows-1252.
        form.windows1252 = c.existing.contains(u'\u00e9') && r.chance(50);
        const QByteArray existing = InForm(c.existing, form);
        const QString name = QStringLiteral("case %1: %2").arg(n).arg(QString::fromLatin1(existing.left(60)));

        m_dialogs.notifications.clear();
        const std::optional<QString> result = WholeMerge(c.existing, c.block, state);
        const QStringList notices = m_dialogs.notifications;
        // A file of 6 characters or fewer is replaced by a new one; one without a line end takes
        // CR LF.
        Form written = c.existing.size() <= 6 ? Form() : form;
        if (!c.existing.contains(kCrLf))
            written.lineEnd = kCrLf;
        const QByteArray expected = result ? InForm(*result, written) : existing;

        m_dialogs.notifications.clear();
        m_home->write(QStringLiteral("out/ASML.AS.csv"), existing);
        OutputRun run{state, m_view, {}, {}, {}, {}};
        const bool appended = AppendStockFile(run, path, c.block, 0);
        if (run.writeFailure == u"the file is not in date order and too large to sort") {
            QVERIFY2(c.irregular, qPrintable(name));
            QCOMPARE(m_home->read(QStringLiteral("out/ASML.AS.csv")), existing);
            continue;
        }
        ++merged;
        QVERIFY2(m_home->read(QStringLiteral("out/ASML.AS.csv")) == expected, qPrintable(name));
        QVERIFY2(appended == result.has_value(), qPrintable(name));
        QVERIFY2(run.writeFailure.isEmpty(), qPrintable(name));
        QVERIFY2(m_dialogs.notifications == notices, qPrintable(name));
    }
    QVERIFY(merged > 500);
}

// A file out of date order with no room to merge it in memory is left as it is, the error
// reported, and the stock counted as not written, with the reason.
void tst_Append::largeFileOutOfOrderIsLeftAlone()
{
    const QByteArray existing = "ASML.AS,D,01/05/24,1,1,1,1,1\r\nASML.AS,D,01/02/24,1,1,1,1,1\r\n";
    const QString path = outPath(QStringLiteral("ASML.AS.csv"));
    m_home->write(QStringLiteral("out/ASML.AS.csv"), existing);
    OutputRun run{m_state, m_view, {}, {}, {}, {}};
    QVERIFY(!AppendStockFile(run, path, QString::fromLatin1(kA3 + "\r\n" + kA4), 0));
    QCOMPARE(m_home->read(QStringLiteral("out/ASML.AS.csv")), existing);
    QCOMPARE(run.writeFailure, QStringLiteral("the file is not in date order and too large to sort"));
    QVERIFY(m_home->read(QStringLiteral("Documents/PricegleanerError.log")).contains("ConvertBas.AppendedString"));
    QVERIFY(run.writtenFiles.isEmpty());

    // With room for it, the file is sorted with the new days merged in.
    QVERIFY(AppendStockFile(run, path, QString::fromLatin1(kA3 + "\r\n" + kA4)));
    QCOMPARE(m_home->read(QStringLiteral("out/ASML.AS.csv")),
             "ASML.AS,D,01/02/24,1,1,1,1,1\r\n" + kA3 + "\r\n" + kA4 + "\r\nASML.AS,D,01/05/24,1,1,1,1,1\r\n");
}

QTEST_GUILESS_MAIN(tst_Append)
#include "tst_append.moc"
