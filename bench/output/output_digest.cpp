// Fingerprints of what the whole output stage makes of a fixed set of downloads: the provider
// samples and generated Tiingo histories in every file arrangement, with the date formats,
// delimiters, decimal signs, layouts, append and overwrite modes and file-name rules the settings
// offer, and the downloads that keep little or nothing. Per case one line: the result and the
// files written (per run), every file and folder left in the output folder with a short hash,
// and every notice, message box and error report. Work on src/output that must leave every
// output byte as it was: run this before and after and compare.
//   ninja output_digest && ./bench/output/output_digest > after.txt && diff before.txt after.txt
// "--full" prints long file lists whole instead of their first and last entries and a hash;
// "--section-chars N" reads the downloads in sections of N characters instead of a few megabytes
// (with 1 every answer is a section of its own), which must change nothing either.

#include "convert/Dates.h"
#include "errorlog/ErrorHandler.h"
#include "messages/Dialogs.h"
#include "output/OutputFormat.h"
#include "output/QuoteConversion.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/QuietView.h"
#include "support/Rng.h"
#include "support/SampleState.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdint>
#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Every case line and the closing total go to standard output through this one stream, so a whole
// run can be redirected into a file and compared with diff.
QTextStream out(stdout);
// Fed with each case's long form (whole lists and the tree's own hash), not with the printed line.
// The closing total therefore changes whenever any case changes, even where the printed line
// shortens a list, and it is the same with or without "--full".
QCryptographicHash total(QCryptographicHash::Sha1);
// Notices of the current run only: RunCase clears the list just before the output stage runs, then
// RecordingDialogs and ErrorReports add to it.
QStringList notices;
bool fullLists = false;
// Zero keeps the output stage's own section size (the overload without a size is called); main
// sets it from "--section-chars".
qsizetype sectionChars = 0;

// Notices go inside a single case line, so line breaks and tabs are escaped. For example, a
// message "Done\r\nOK" becomes the text "Done\r\nOK" with visible backslashes on one line.
QString OneLine(QString text)
{
    return text.replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s).replace(u"\t"_s, u"\\t"_s);
}

// Takes the place of the program's dialogs for the whole run (installed in main) and turns each
// notification or message box into a notice instead of showing it. MsgCstm answers with a
// value-initialized MsgBoxResult, and interactive() reports false, so the output stage sees a
// session that cannot ask.
class RecordingDialogs : public Dialogs {
public:
    void ShowNotification(const QString& message, bool, bool, const QString&, bool) override
    {
        notices << u"note:"_s + OneLine(message);
    }
    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int, int&, bool,
                         const QStringList& buttons) override
    {
        notices << u"box:"_s + OneLine(title + u'/' + prompt + u'/' + buttons.join(u'|'));
        return {};
    }
    bool interactive() const override { return false; }
};

QString Short(const QByteArray& bytes)
{
    // Eight hex characters of the SHA-1, which is enough to tell file contents apart in a listing;
    // the full hash of all bytes still reaches the total through Tree.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(8));
}

// "count[a,b,c]"; a long list as its first and last entries and a hash of the whole list.
QString List(const QStringList& items)
{
    // For example, ten entries print as "10[a,b,c,...,j #1a2b3c4d]": the count, the first three,
    // the last one, and a short hash of all ten joined by line feeds. Lists of up to eight
    // entries, or any list with "--full", are printed whole.
    QString text = QString::number(items.size()) + u'[';
    if (fullLists || items.size() <= 8)
        return text + items.join(u',') + u']';
    return text + items.mid(0, 3).join(u',') + u",...,"_s + items.last() + u" #"_s + Short(items.join(u'\n').toUtf8())
           + u']';
}

// ---- downloads --------------------------------------------------------------------------------

QByteArray Sample(const QString& name)
{
    // PG_SAMPLES is the samples folder given at build time. A missing sample stops the whole
    // program rather than producing a digest without it.
    QFile file(QStringLiteral(PG_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return file.readAll();
}

// One record of the download file as the download loop appends it: "name,code," and the answer,
// ending in CR LF.
QByteArray Record(const QString& name, const QString& code, const QByteArray& answer)
{
    // Name and code are encoded as UTF-8 and the answer is appended byte for byte. For example, an
    // empty answer gives "name,code,\r\n", and an answer ending in a bare "\n" gets "\r\n" after
    // it.
    QByteArray record = (name + u',' + code + u',').toUtf8() + answer;
    if (!answer.endsWith("\r\n"))
        record += "\r\n";
    return record;
}

// The same answer two months earlier: nothing in the sample range.
QByteArray TooEarly(QByteArray answer)
{
    // Every "2024-01-" in the answer becomes "2023-11-", so a January 2024 quote moves back to
    // November 2023; the answer is taken by value, so the caller's copy is untouched.
    return answer.replace("2024-01-", "2023-11-");
}

// `days` weekdays of a Tiingo history from `from` on, leaving out every `gap`th day when gap > 0.
// Another version gives other prices for the same days.
QByteArray TiingoHistory(int seed, QDate from, int days, int version = 0, int gap = 0)
{
    // The same seed and version always give the same history, which keeps the digest stable from
    // run to run. For example, seed 1 with version 0 seeds the generator with 7919, and version 1
    // adds 104729.
    Rng r{std::uint64_t(seed) * 7919 + std::uint64_t(version) * 104729};
    QByteArray text = "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,splitFactor\n";
    // Starting price in cents: seed 1 with version 0 starts at 2000 + 1371 = 3371, which is 33.71;
    // a new version moves the start by 37 cents per step.
    int cents = 2000 + seed * 1371 + version * 37;
    QDate day = from;
    // The day moves on each pass, but k counts only weekdays, so `days` is a number of trading
    // days and not of calendar days.
    for (int k = 0; k < days; day = day.addDays(1)) {
        // Weekend days draw no random numbers, so they do not shift the prices of later days.
        if (day.dayOfWeek() > 5)
            continue;
        ++k;
        // The close takes a random step in every trading day, a gap day included, and is held at
        // 100 cents or more.
        cents = qMax(100, cents + r.below(201) - 100);
        // A gap day still counts toward `days`, so its line is simply missing. For example, 300
        // days with gap 7 leave out days 7, 14 and so on up to 294, which gives 42 gaps and 258
        // lines.
        if (gap > 0 && k % gap == 0)
            continue;
        // The open lies within 20 cents of the close, the high is at or above both, and the low at
        // or below both, so each line keeps low ≤ open, close ≤ high.
        const int open = cents + r.below(41) - 20;
        const int high = qMax(open, cents) + r.below(30);
        const int low = qMin(open, cents) - r.below(30);
        const auto price = [](int c) { return QByteArray::number(c / 100.0); };
        // The adjusted columns use 15 significant digits, which gives them long fractions such as
        // 33.619...; the plain prices print in the default short form.
        const auto adjusted = [](int c) { return QByteArray::number(c / 100.0 * 0.99731, 'g', 15); };
        // One draw serves as both volume and adjVolume, as in the hand-written Tiingo lines of the
        // other benchmark.
        const QByteArray volume = QByteArray::number(100000 + r.below(900000));
        text += day.toString(u"yyyy-MM-dd").toLatin1() + ',' + price(cents) + ',' + price(high) + ',' + price(low) + ','
                + price(open) + ',' + volume + ',' + adjusted(cents) + ',' + adjusted(high) + ',' + adjusted(low) + ','
                + adjusted(open) + ',' + volume + ",0.0,1.0\n";
    }
    return text;
}

// Hand-made EODHD history (already standard quote text): the dates as given, prices from `base`.
QByteArray EodRecord(const QString& name, const QString& code, const QStringList& dates, double base)
{
    // Prices rise by 0.75 a line from `base`. For example, with base 640, the second line has open
    // 640.75, high 642.25, low 640.5, close and adjusted close 641.25, and volume 381000.
    QByteArray answer = "Date,Open,High,Low,Close,Adjusted_close,Volume\n";
    for (qsizetype k = 0; k < dates.size(); ++k) {
        const double open = base + double(k) * 0.75;
        answer += dates[k].toLatin1() + ',' + QByteArray::number(open) + ',' + QByteArray::number(open + 1.5) + ','
                  + QByteArray::number(open - 0.25) + ',' + QByteArray::number(open + 0.5) + ','
                  + QByteArray::number(open + 0.5) + ',' + QByteArray::number(380000 + k * 1000) + '\n';
    }
    // The dates are kept in the order given, so a caller can hand the output stage an unsorted
    // history.
    return Record(name, code, answer);
}

struct SampleSet {
    QString key;     // case name part
    QString source;  // as SampleRunState names it
    QString a, b;    // answers of two codes
    // What the code "Gone Co" answers in SampleDownload: a bare header, a provider's error JSON,
    // or an empty data page.
    QByteArray shortAnswer;
    QString dotted;  // a code with an exchange or class after a dot
};

const QList<SampleSet>& SampleSets()
{
    // Built on first use; the Alpha Vantage sets use one file for both codes and read their error
    // answers from samples, so a missing sample stops the program here.
    static const QList<SampleSet> sets = {
        {u"tiingo"_s, u"tiingo"_s, u"tiingo-daily-AAPL.csv"_s, u"tiingo-daily-MSFT.csv"_s,
         "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,splitFactor\n", u"BRK.B"_s},
        {u"av"_s, u"av"_s, u"av-daily-MSFT.csv"_s, u"av-daily-MSFT.csv"_s, Sample(u"av-error-ratelimit.json"_s),
         u"RDSA.AS"_s},
        {u"av-adj"_s, u"av"_s, u"av-daily-adjusted-AAPL.csv"_s, u"av-daily-adjusted-AAPL.csv"_s,
         Sample(u"av-error-premium.json"_s), u"RDSA.AS"_s},
        {u"mktdata"_s, u"mktdata"_s, u"mktdata-candles-AAPL.csv"_s, u"mktdata-candles-MSFT.csv"_s,
         "Date,Open,High,Low,Close,Volume", u"BRK.B"_s},
        {u"mktstack"_s, u"mktstack"_s, u"mktstack-eod-AAPL.json"_s, u"mktstack-eod-MSFT.json"_s,
         R"({"pagination":{"limit":1000,"offset":0,"count":0,"total":0},"data":[]})", u"BRK.B"_s},
        {u"eodhd"_s, u"eodhd"_s, u"eodhd-eod-AAPL.US.csv"_s, u"eodhd-eod-MSFT.US.csv"_s,
         "Date,Open,High,Low,Close,Adjusted_close,Volume\n", u"RDSA.AS"_s},
    };
    return sets;
}

// Six codes: one twice, one with a dot, one without a quote in the range, one with a short answer.
QByteArray SampleDownload(const SampleSet& set)
{
    // AAPL comes twice (records one and four) and takes answer a both times; the dotted code and
    // MSFT share answer b; OLD gets a moved out of the date range; GONE gets the short answer.
    const QByteArray a = Sample(set.a);
    const QByteArray b = Sample(set.b);
    return Record(u"Apple Inc"_s, u"AAPL"_s, a) + Record(u"Dotted Co"_s, set.dotted, b)
           + Record(u"Old Co"_s, u"OLD"_s, TooEarly(a)) + Record(u"Apple Inc"_s, u"AAPL"_s, a)
           + Record(u"Gone Co"_s, u"GONE"_s, set.shortAnswer) + Record(u"Microsoft Corp"_s, u"MSFT"_s, b);
}

// Generated Tiingo downloads: codes starting late, ending early and with gaps; a version with
// other prices for the same days.
QByteArray GeneratedDownload(int which, int version = 0)
{
    // With which == 0: AAA has 300 days from Monday 2 January 2023, BRK.B starts 140 days later
    // with 200 days, GGG.AS ends early with 240 days, and DDD.L has 300 days with every seventh
    // missing.
    const QDate start(2023, 1, 2);
    if (which == 0)
        return Record(u"Alpha Corp"_s, u"AAA"_s, TiingoHistory(1, start, 300, version))
               + Record(u"Berkshire B"_s, u"BRK.B"_s, TiingoHistory(2, start.addDays(140), 200, version))
               + Record(u"Gamma NV"_s, u"GGG.AS"_s, TiingoHistory(3, start, 240, version))
               + Record(u"Delta Plc"_s, u"DDD.L"_s, TiingoHistory(4, start, 300, version, 7));
    QByteArray text;
    // Starts are one calendar day apart, and TiingoHistory skips weekends. For example, C5
    // (Saturday 7 January) and C6 (Sunday 8 January) both begin on Monday 9 January, so two codes
    // share a first day.
    for (int k = 0; k < 8; ++k)
        text += Record(u"Company %1"_s.arg(k), u"C%1"_s.arg(k), TiingoHistory(10 + k, start.addDays(k), 260, version));
    return text;
}

// ---- state ------------------------------------------------------------------------------------

const QString kDefaultFormat = u"Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"_s;

AppState BaseState(const QString& source, bool vandaag = false)
{
    // Dates, source and vandaag are as SampleRunState sets them; everything below is fixed so that
    // each case differs from this base only where it says so.
    AppState s = SampleRunState(source, vandaag);
    ApplyLanguageTexts(s, u"English"_s);
    s.strTaal = u"English"_s;
    s.strOutputFormat = kDefaultFormat;
    s.strOutputDateFormat = u"MM/DD/YY"_s;
    s.strDelimiter = u","_s;
    s.bDecimalDot = true;
    s.strLandCode = u"0"_s;
    s.bOneFilePerStock = true;
    s.bOverWriteFiles = true;
    s.bAscendingDates = true;
    s.bAutomaticFileName = true;
    s.bCodeFN = true;
    s.strFileExtension = u"csv"_s;
    s.bList = true;
    s.cboDownloadListText = u"AEX List.csv"_s;
    return s;
}

// "date" and "single" both clear the per-stock and all-in-one flags; only "single" also drops the
// download list.
const QStringList kArrangements = {u"stock"_s, u"all"_s, u"date"_s, u"single"_s};

// Touches only the arrangement flags, which are disjoint from the fields WithProfile sets, so the
// two can be applied in either order.
AppState Arranged(AppState s, const QString& arrangement)
{
    s.bOneFilePerStock = arrangement == u"stock";
    s.bAllInOne = arrangement == u"all";
    s.bDLlistFN = s.bAllInOne;
    s.bList = arrangement != u"single";
    return s;
}

struct Profile {
    QString key;
    bool ascending;
    QString dateFormat;
    QString delimiter;
    bool decimalDot;
    QString landCode;
    // An empty header also switches bAddHeader off in WithProfile.
    QString header;  // empty: none
    QString format;
};

const QList<Profile>& Profiles()
{
    // p3-oi adds an OI column, p4-time has no code but a fixed "HH:MM" text, p5-gaps leaves column
    // numbers out (0, 2, 5, 9), and p6-names puts the name first.
    static const QList<Profile> profiles = {
        {u"p0"_s, true, u"MM/DD/YY"_s, u","_s, true, u"0"_s, {}, kDefaultFormat},
        {u"p1"_s, false, u"YYYY-MM-DD"_s, u";"_s, false, u"1"_s, {}, kDefaultFormat},
        {u"p2"_s, true, u"DD-MMM-YYYY"_s, u"\t"_s, false, u"0"_s, u"Code,Per,Date,Open,High,Low,Close,Volume"_s,
         kDefaultFormat},
        {u"p3-oi"_s, false, u"YYYYMMDD"_s, u","_s, true, u"1"_s, u"<TICKER>,<DTYYYYMMDD>,<OPEN>,<CLOSE>,<VOL>,<OI>"_s,
         u"Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,OI,7,"_s},
        {u"p4-time"_s, true, u"MM/DD/YY"_s, u";"_s, false, u"0"_s, QString(),
         u"Date,0,Text,1,TextField,HH:MM,Open,2,High,3,Low,4,Close,5,Volume,6,"_s},
        {u"p5-gaps"_s, false, u"DD-MMM-YYYY"_s, u","_s, true, u"0"_s, {}, u"Code,0,Date,2,Close,5,Volume,9,"_s},
        {u"p6-names"_s, true, u"YYYY-MM-DD"_s, u"\t"_s, true, u"1"_s, QString(),
         u"Name,0,Code,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"_s},
    };
    return profiles;
}

AppState WithProfile(AppState s, const Profile& p)
{
    s.bAscendingDates = p.ascending;
    s.strOutputDateFormat = p.dateFormat;
    s.strDelimiter = p.delimiter;
    s.bDecimalDot = p.decimalDot;
    s.strLandCode = p.landCode;
    s.bAddHeader = !p.header.isEmpty();
    s.strHeaderText = p.header;
    s.strOutputFormat = p.format;
    return s;
}

AppState WithRange(AppState s, QDate from, QDate to)
{
    // Used for the generated downloads, whose quotes span 2023 and 2024; the sample cases keep
    // SampleRunState's range.
    s.lStartDate = DayNumber(from);
    s.lEndDate = DayNumber(to);
    return s;
}

// ---- running a case ---------------------------------------------------------------------------

// One run of the output stage over a download; `before` changes the settings first.
struct Step {
    QByteArray download;
    // May be empty. When set, it changes `state` in place, so the change also holds for every
    // later step of the case.
    std::function<void(AppState&)> before;
};

// Checked per case against whether every run wrote something. Files reports a case where some run
// wrote nothing; Nothing reports a case only when every run wrote something.
enum class Expect { Files, Nothing };

// A path as the case shows it: below the output folder relative to it, else below the case's
// folder.
QString Relative(const QString& path, const QString& root, const QString& outRoot)
{
    // Temporary folder names differ from run to run, so paths are made relative. For example, with
    // root "/t/x/", "/t/x/out/AAPL.csv" shows as "AAPL.csv" and "/t/x/tmp/d.csv" as
    // "<case>/tmp/d.csv".
    if (path.startsWith(outRoot))
        return path.sliced(outRoot.size());
    return QString(path).replace(root, u"<case>/"_s);
}

QStringList ErrorReports(const QString& logPath, const QString& root)
{
    QStringList reports;
    QFile log(logPath);
    // No log file means the run reported no error.
    if (!log.open(QIODevice::ReadOnly))
        return reports;
    // Splitting on line feeds and trimming also drops a CR, so CR LF and LF logs read alike; only
    // lines with the three shown prefixes are kept.
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.startsWith(u"Sub-procedure: "_s) || text.startsWith(u"Error: "_s) || text.startsWith(u"iPos = "_s))
            reports << u"error:"_s + QString(text).replace(root, u"<case>/"_s);
    }
    log.close();
    // The log is removed after reading, so the next run of the same case reports only its own
    // errors.
    QFile::remove(logPath);
    return reports;
}

// Files and folders below the output folder, sorted: "path:hash:size" and "folder/".
QStringList Tree(const QString& outRoot, QCryptographicHash& hash)
{
    QStringList entries;
    // Hidden and system entries are included, so a stray file the output stage leaves anywhere
    // below the output folder shows up.
    QDirIterator it(outRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.sliced(outRoot.size());
        if (it.fileInfo().isDir()) {
            entries << relative + u'/';
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray bytes = file.readAll();
        entries << relative + u':' + Short(bytes) + u':' + QString::number(bytes.size());
        // Path, size and bytes are fed with NUL separators, so a path ending where the content
        // begins cannot run into it; folders add no bytes to the hash.
        hash.addData(relative.toUtf8() + '\0' + QByteArray::number(bytes.size()) + '\0' + bytes);
    }
    entries.sort();
    return entries;
}

// Each case gets a fresh temporary folder with tmp, out and Documents, and its settings are
// pointed there. Files in `existing` are put into out before the first run, and the steps then run
// in order on one state, so a later run sees the files and settings of the earlier ones.
void RunCase(const QString& name, AppState state, const QList<Step>& steps, Expect expect = Expect::Files,
             const QList<QPair<QString, QByteArray>>& existing = {})
{
    QTemporaryDir dir;
    // The folder and everything in it are deleted when `dir` goes out of scope at the end of the
    // case.
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString root = dir.path() + u'/';
    const QString outRoot = root + u"out/"_s;
    for (const QString& folder : {u"tmp"_s, u"out"_s, u"Documents"_s})
        QDir().mkpath(root + folder);
    for (const auto& [path, bytes] : existing) {
        QFile file(outRoot + path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    state.strTempPad = root + u"tmp/"_s;
    state.strOpslagPad = outRoot;
    state.sDocumentsFolder = root + u"Documents/"_s;
    ErrorHandler handler(state);
    // Error reports of this case go through the handler, which writes the log ErrorReports reads;
    // the sink is removed again before the handler is destroyed.
    installErrorSink(&handler);
    QuietView view;

    QString line = name;
    QString full = name;
    bool wroteEveryRun = true;
    int run = 0;
    for (const Step& step : steps) {
        ++run;
        if (step.before)
            step.before(state);
        // Rebuilt on every step because `before` may have changed the output format.
        CreateOutputLine(state);
        // Each run's download overwrites the same file in tmp, so a run never sees the previous
        // run's download.
        QFile download(state.strTempPad + u"download.csv"_s);
        if (!download.open(QIODevice::WriteOnly) || download.write(step.download) != step.download.size())
            qFatal("cannot write the download");
        download.close();
        notices.clear();
        const DownloadedFile file{download.fileName(), {}};
        const OutputResult result =
            sectionChars > 0 ? Convert2TaFiles(state, view, file, sectionChars) : Convert2TaFiles(state, view, file);
        QStringList written;
        for (const QString& path : result.writtenFiles)
            written << Relative(path, root, outRoot);
        // A single empty run makes this false for the rest of the case.
        wroteEveryRun = wroteEveryRun && !written.isEmpty();
        notices << ErrorReports(state.sDocumentsFolder + u"PricegleanerError.log"_s, root);
        const QString part = u"  run%1 ok=%2 wrote="_s.arg(run).arg(int(result.success));
        line += part + List(written);
        full += part + written.join(u',');
        if (!notices.isEmpty()) {
            line += u" notices="_s + notices.join(u" // "_s);
            full += u" notices="_s + notices.join(u" // "_s);
        }
    }
    installErrorSink(nullptr);

    QCryptographicHash treeHash(QCryptographicHash::Sha1);
    const QStringList tree = Tree(outRoot, treeHash);
    line += u"  tree="_s + List(tree);
    // The long form carries the hash of the whole tree, so a byte changed in a file that the
    // shortened list leaves out still changes the total.
    full += u"  tree="_s + tree.join(u',') + u'#' + QString::fromLatin1(treeHash.result().toHex());
    // For example, a one-run case expecting Nothing whose run wrote files prints "UNEXPECTED:
    // files written", but it still adds to the total as usual.
    if ((expect == Expect::Files) != wroteEveryRun)
        line += expect == Expect::Files ? u"  UNEXPECTED: a run wrote nothing"_s : u"  UNEXPECTED: files written"_s;
    total.addData(full.toUtf8() + '\n');
    out << line << '\n';
}

// ---- the cases --------------------------------------------------------------------------------

QList<Step> Once(const QByteArray& download)
{
    return {{download, {}}};
}

QList<Step> Twice(const QByteArray& download)
{
    // The second run meets the first run's files, which is what the overwrite, no-overwrite and
    // reserved-name cases test.
    return {{download, {}}, {download, {}}};
}

// The first run ends on `overlap`, the second begins on it.
QList<Step> History(const QByteArray& first, const QByteArray& second, QDate from, QDate overlap, QDate to)
{
    // The two ranges share the overlap day, so that day's quote reaches the output in both runs;
    // the second range stays in `state` after the case's last step.
    return {{first,
             [=](AppState& s) {
                 s.lStartDate = DayNumber(from);
                 s.lEndDate = DayNumber(overlap);
             }},
            {second, [=](AppState& s) {
                 s.lStartDate = DayNumber(overlap);
                 s.lEndDate = DayNumber(to);
             }}};
}

void Matrix()
{
    // 6 sample sets × 4 arrangements × 7 profiles gives 168 cases, each with one run.
    for (const SampleSet& set : SampleSets()) {
        const QByteArray download = SampleDownload(set);
        for (const QString& arrangement : kArrangements) {
            for (const Profile& p : Profiles())
                RunCase(u"samples/%1/%2/%3"_s.arg(set.key, arrangement, p.key),
                        Arranged(WithProfile(BaseState(set.source), p), arrangement), Once(download));
        }
    }
    // The range runs from 12 January 2023 to 31 March 2024, so codes start both inside it and
    // before it; 2 downloads × 4 arrangements × 3 profiles give 24 cases.
    const QDate start(2023, 1, 2);
    for (int which : {0, 1}) {
        const QByteArray download = GeneratedDownload(which);
        for (const QString& arrangement : kArrangements) {
            for (int k : {0, 2, 3})
                RunCase(u"generated%1/%2/%3"_s.arg(which).arg(arrangement, Profiles()[k].key),
                        WithRange(Arranged(WithProfile(BaseState(u"tiingo"_s), Profiles()[k]), arrangement),
                                  start.addDays(10), QDate(2024, 3, 31)),
                        Once(download));
        }
    }
}

void Appending()
{
    const QDate jan2(2024, 1, 2), jan16(2024, 1, 16), jan31(2024, 1, 31);
    // Pairs of a sample set key and a profile index into Profiles(); every key here appears in
    // SampleSets, which the lookup below relies on.
    const QList<QPair<QString, int>> samples = {
        {u"eodhd"_s, 0},  {u"eodhd"_s, 1}, {u"eodhd"_s, 2},  {u"eodhd"_s, 3},    {u"eodhd"_s, 5},
        {u"tiingo"_s, 0}, {u"av"_s, 1},    {u"av-adj"_s, 6}, {u"mktstack"_s, 2}, {u"mktdata"_s, 4},
    };
    for (const auto& [key, k] : samples) {
        const SampleSet& set =
            *std::find_if(SampleSets().cbegin(), SampleSets().cend(), [&](const SampleSet& s) { return s.key == key; });
        AppState s = WithProfile(BaseState(set.source), Profiles()[k]);
        s.bAppendFiles = true;
        const QByteArray download = SampleDownload(set);
        // Both runs use the same download, first from 2 to 16 January, then from 16 to 31 January.
        RunCase(u"append/samples/%1/%2"_s.arg(key, Profiles()[k].key), s,
                History(download, download, jan2, jan16, jan31));
    }
    // New prices on the overlapping days replace the old ones.
    for (int k : {0, 1, 2, 3}) {
        AppState s = WithProfile(BaseState(u"tiingo"_s), Profiles()[k]);
        s.bAppendFiles = true;
        // The first run writes version 0 up to 15 November 2023; the second brings version 1 from
        // that day to 31 March 2024, with other prices for the shared day.
        RunCase(u"append/generated/%1"_s.arg(Profiles()[k].key), s,
                History(GeneratedDownload(0, 0), GeneratedDownload(0, 1), QDate(2023, 1, 2), QDate(2023, 11, 15),
                        QDate(2024, 3, 31)));
    }
    // Appending is for files per stock; the other arrangements write the second run anew.
    const QByteArray eod = SampleDownload(SampleSets().last());
    for (const QString& arrangement : {u"all"_s, u"date"_s, u"single"_s}) {
        AppState s = Arranged(BaseState(u"eodhd"_s), arrangement);
        s.bAppendFiles = true;
        RunCase(u"append/arrangement/"_s + arrangement, s, History(eod, eod, jan2, jan16, jan31));
    }
    // Existing files that are no history of this stock.
    AppState s = BaseState(u"eodhd"_s);
    s.bAppendFiles = true;
    // The last file has two lines in the default format for the EODHD dotted code, the second
    // without CR LF; the other two are not quote lines at all.
    RunCase(u"append/existing-junk"_s, s, Once(eod), Expect::Files,
            {{u"AAPL.csv"_s, "x\r\n"},
             {u"MSFT.csv"_s, "header only\r\n"},
             {u"RDSA.AS.csv"_s, "RDSA.AS,D,01/02/24,1,1,1,1,1\r\nRDSA.AS,D,01/03/24,1,1,1,1,1"}});
}

// Three stocks as EODHD history; the one named keeps no quote in the second download.
void EmptyStocks()
{
    // Three days from 3 to 5 January 2024; `other` has the same days out of order, and `later`
    // spans 5, 8 and 9 January.
    const auto kept = [](double base) {
        return EodRecord(u"Asml Holding"_s, u"ASML.AS"_s, {u"2024-01-03"_s, u"2024-01-04"_s, u"2024-01-05"_s}, base);
    };
    const auto other = [](double base) {
        return EodRecord(u"Philips"_s, u"PHIA.AS"_s, {u"2024-01-05"_s, u"2024-01-03"_s, u"2024-01-04"_s}, base);
    };
    const auto later = [](const QString& name, const QString& code, double base) {
        return EodRecord(name, code, {u"2024-01-05"_s, u"2024-01-08"_s, u"2024-01-09"_s}, base);
    };
    const QByteArray none =
        EodRecord(u"Empty NV"_s, u"EMP.AS"_s, {u"2023-12-01"_s, u"2023-12-04"_s, u"2024-02-01"_s}, 1);
    // A quote line whose every value is "null".
    const QByteArray nullLine = Record(u"Null NV"_s, u"NUL.AS"_s,
                                       "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
                                       "2024-01-03,null,null,null,null,null,null\n");
    // Each download puts the empty stock first, in the middle or last, or puts a null answer, an
    // empty answer, or quote lines without a name and code in front of the first record.
    const QList<QPair<QString, QByteArray>> downloads = {
        {u"first"_s, none + kept(640) + other(18.5)},
        {u"middle"_s, kept(640) + none + other(18.5)},
        {u"last"_s, kept(640) + other(18.5) + none},
        {u"middle-null"_s, kept(640) + nullLine + other(18.5)},
        {u"middle-empty-answer"_s, kept(640) + Record(u"Blank Co"_s, u"BLNK"_s, {}) + other(18.5)},
        {u"lines-before-header"_s,
         "2024-01-03,1,2,0.5,1.5,1.5,100\n2024-01-04,1.5,2,1,1.75,1.75,200\n" + kept(640) + other(18.5)},
    };
    for (const auto& [key, download] : downloads) {
        for (const QString& arrangement : kArrangements)
            RunCase(u"edge/%1/%2"_s.arg(key, arrangement), Arranged(BaseState(u"eodhd"_s), arrangement),
                    Once(download));
    }
    // The empty stock plus one code with a single quote in June 2023, so no case in this loop is
    // expected to write a file.
    const QByteArray nothing = none + EodRecord(u"Old NV"_s, u"OLD.AS"_s, {u"2023-06-01"_s}, 5);
    for (const QString& arrangement : kArrangements)
        RunCase(u"edge/nothing-kept/"_s + arrangement, Arranged(BaseState(u"eodhd"_s), arrangement), Once(nothing),
                Expect::Nothing);
    // Writes a zero-byte download file.
    RunCase(u"edge/empty-download"_s, BaseState(u"eodhd"_s), Once({}), Expect::Nothing);
    AppState wide = BaseState(u"eodhd"_s);
    // The output format asks for column 14, and the case expects no file.
    wide.strOutputFormat = u"Code,0,Date,14,"_s;
    RunCase(u"edge/column-above-13"_s, wide, Once(kept(640)), Expect::Nothing);
    // The list's sub-folder cannot be made: a file has its name.
    AppState blocked = BaseState(u"eodhd"_s);
    blocked.bSavePerDir = true;
    // "AEX" is written as a plain file in the output folder before the run.
    RunCase(u"edge/folder-is-a-file"_s, blocked, Once(kept(640)), Expect::Nothing, {{u"AEX"_s, "x"}});

    // Appending: the first run writes three files, the second appends to all but the empty one.
    const QByteArray three = kept(640) + other(18.5) + later(u"Unilever"_s, u"UNA.AS"_s, 44);
    const QList<QPair<QString, QByteArray>> seconds = {
        {u"first"_s, none + later(u"Asml Holding"_s, u"ASML.AS"_s, 650) + later(u"Philips"_s, u"PHIA.AS"_s, 19)
                         + later(u"Unilever"_s, u"UNA.AS"_s, 45)},
        {u"middle"_s, later(u"Asml Holding"_s, u"ASML.AS"_s, 650) + none + later(u"Unilever"_s, u"UNA.AS"_s, 45)},
        {u"last"_s, later(u"Asml Holding"_s, u"ASML.AS"_s, 650) + later(u"Philips"_s, u"PHIA.AS"_s, 19) + none},
    };
    for (const auto& [key, second] : seconds) {
        AppState s = BaseState(u"eodhd"_s);
        s.bAppendFiles = true;
        RunCase(u"edge/append-empty-"_s + key, s,
                History(three, second, QDate(2024, 1, 2), QDate(2024, 1, 5), QDate(2024, 1, 31)));
    }

    // Converted texts around the sizes below which nothing is written: up to 9 characters none;
    // a file of all stocks or of one date needs more than 10.
    for (const QString& close : {u"1"_s, u"1234567.9"_s, u"12345678.9"_s, u"123456789.9"_s}) {
        const QByteArray tiny =
            Record(u"Tiny"_s, u"T"_s,
                   "Date,Open,High,Low,Close,Adjusted_close,Volume\n2024-01-03,1,1,1," + close.toLatin1() + ",1,1\n");
        for (const QString& arrangement : kArrangements) {
            AppState s = Arranged(BaseState(u"eodhd"_s), arrangement);
            s.strOutputFormat = u"Close,0,"_s;
            // The close text has 1, 9, 10 or 11 characters. Sizes 1 and 9 write nothing, size 10
            // writes only per stock and single, and size 11 writes in every arrangement; the case
            // names use the size, for example "edge/tiny-10/date".
            const bool writes =
                close.size() > 10 || (close.size() == 10 && (arrangement == u"stock" || arrangement == u"single"));
            RunCase(u"edge/tiny-%1/%2"_s.arg(close.size()).arg(arrangement), s, Once(tiny),
                    writes ? Expect::Files : Expect::Nothing);
        }
    }
}

void NamesAndFolders()
{
    const QByteArray eod = SampleDownload(SampleSets().last());
    // Without overwriting, the second run finds the first run's files.
    for (const QString& arrangement : kArrangements) {
        // The same `s` serves both cases. The first runs twice without overwriting; the second
        // switches on per-list folders and overwriting again and runs once.
        AppState s = Arranged(BaseState(u"eodhd"_s), arrangement);
        s.bOverWriteFiles = false;
        RunCase(u"no-overwrite/"_s + arrangement, s, Twice(eod));
        s.bSavePerDir = true;
        s.bOverWriteFiles = true;
        RunCase(u"per-list-folder/"_s + arrangement, s, Once(eod));
    }
    AppState cmd = BaseState(u"eodhd"_s);
    cmd.bSavePerDir = true;
    // Run as if from the command line, with the list named "Nasdaq" in sDList instead of the combo
    // box's list.
    cmd.bCmdLine = true;
    cmd.sDList = u"Nasdaq"_s;
    RunCase(u"per-list-folder/command-line"_s, cmd, Once(eod));

    // Fixed and automatic names without a download list, overwriting on and off.
    for (bool overwrite : {true, false}) {
        const QString tag = overwrite ? u"overwrite"_s : u"no-overwrite"_s;
        for (const QString& arrangement : {u"stock"_s, u"single"_s}) {
            // Settings carry over from case to case: a fixed name run twice, then an empty fixed
            // name, then an automatic name with the fixed name still set.
            AppState s = Arranged(BaseState(u"eodhd"_s), arrangement);
            s.bList = false;
            s.bOverWriteFiles = overwrite;
            s.bAutomaticFileName = false;
            s.strFixedFilename = u"Quotes"_s;
            RunCase(u"fixed-name/%1/%2"_s.arg(arrangement, tag), s, Twice(eod));
            s.strFixedFilename.clear();
            RunCase(u"fixed-name-empty/%1/%2"_s.arg(arrangement, tag), s, Once(eod));
            s.bAutomaticFileName = true;
            s.strFixedFilename = u"Quotes"_s;
            RunCase(u"automatic-with-fixed/%1/%2"_s.arg(arrangement, tag), s, Once(eod));
        }
        AppState s = Arranged(BaseState(u"eodhd"_s), u"date"_s);
        s.bOverWriteFiles = overwrite;
        s.bAutomaticFileName = false;
        s.strFixedFilename = u"Daily"_s;
        RunCase(u"fixed-name/date/"_s + tag, s, Once(eod));
    }

    // Name parts of files per stock.
    const QByteArray names =
        Record(u"AT/T Inc"_s, u"T"_s, Sample(u"eodhd-eod-AAPL.US.csv"_s))
        + Record(QString(), u"NONAME.US"_s, Sample(u"eodhd-eod-MSFT.US.csv"_s))
        + Record(u"Royal Dutch"_s, u"RDSA.AS"_s, Sample(u"eodhd-eod-MSFT.US.csv"_s))
        + Record(u"Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s, u"GLE.PA"_s, Sample(u"eodhd-eod-AAPL.US.csv"_s))
        + Record(u"No Code"_s, QString(), Sample(u"eodhd-eod-MSFT.US.csv"_s));
    // contains picks the parts, so "code,name,date" sets all three flags and the empty string
    // none; 6 sets × 2 land codes give 12 cases over names with a slash, no name, accents and no
    // code.
    for (const QString& parts : {u"code"_s, u"name"_s, u"code,name"_s, u"code,name,date"_s, u"date"_s, u""_s}) {
        for (const QString& land : {u"0"_s, u"1"_s}) {
            AppState s = BaseState(u"eodhd"_s);
            s.bCodeFN = parts.contains(u"code"_s);
            s.bNameFN = parts.contains(u"name"_s);
            s.bDateFN = parts.contains(u"date"_s);
            s.strLandCode = land;
            RunCase(u"name-parts/%1/land%2"_s.arg(parts.isEmpty() ? u"none"_s : parts, land), s, Once(names));
        }
    }
    AppState txt = BaseState(u"eodhd"_s);
    txt.strFileExtension = u"txt"_s;
    RunCase(u"extension-txt"_s, txt, Once(eod));

    // Names that older systems keep for devices.
    const QByteArray reserved = EodRecord(u"Conoco"_s, u"CON"_s, {u"2024-01-03"_s, u"2024-01-04"_s}, 100)
                                + EodRecord(u"Auxiliary Corp"_s, u"PRN.AS"_s, {u"2024-01-03"_s, u"2024-01-04"_s}, 50);
    // The names are tried as codes and as company names, in the per-stock, single and all-in-one
    // arrangements, each run twice with and without overwriting.
    for (bool overwrite : {true, false}) {
        const QString tag = overwrite ? u"overwrite"_s : u"no-overwrite"_s;
        for (const QString& parts : {u"code"_s, u"name"_s}) {
            AppState s = BaseState(u"eodhd"_s);
            s.bOverWriteFiles = overwrite;
            s.bCodeFN = parts == u"code";
            s.bNameFN = parts == u"name";
            RunCase(u"reserved/stock/%1/%2"_s.arg(parts, tag), s, Twice(reserved));
        }
        AppState single = Arranged(BaseState(u"eodhd"_s), u"single"_s);
        single.bOverWriteFiles = overwrite;
        RunCase(u"reserved/single/"_s + tag, single, Twice(reserved));
        AppState all = Arranged(BaseState(u"eodhd"_s), u"all"_s);
        all.bOverWriteFiles = overwrite;
        // The all-in-one file is named after the list, so this list's name also begins with "Con".
        all.cboDownloadListText = u"Con List.csv"_s;
        RunCase(u"reserved/all/"_s + tag, all, Twice(reserved));
    }
}

// Latest quotes: no date range applies.
void Latest()
{
    const QList<QPair<QString, QString>> sources = {
        {u"tiingo"_s, u"tiingo-iex-AAPL.csv"_s},
        {u"eodhd"_s, u"eodhd-realtime-AAPL.US.csv"_s},
        {u"mktstack"_s, u"mktstack-intraday-AAPL.json"_s},
        {u"av"_s, u"av-intraday-AAPL.csv"_s},
    };
    // Each sample is answered for two codes, one of them dotted; 4 sources × 2 arrangements give 8
    // cases.
    for (const auto& [source, sample] : sources) {
        const QByteArray download =
            Record(u"Apple Inc"_s, u"AAPL"_s, Sample(sample)) + Record(u"Dotted Co"_s, u"BRK.B"_s, Sample(sample));
        for (const QString& arrangement : {u"stock"_s, u"all"_s})
            RunCase(u"latest/%1/%2"_s.arg(source, arrangement), Arranged(BaseState(source, true), arrangement),
                    Once(download));
    }
}
}  // namespace

int main(int argc, char** argv)
{
    // Dates in file names and real-time stamps read the same everywhere.
    qputenv("TZ", "UTC");
    // tzset makes the C library take up the TZ just set, before any date is formatted.
    tzset();
    // The moment the run takes as now, 31 January 2024 at 18:00 UTC, the end of the sample ranges'
    // month.
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    fullLists = args.contains(u"--full"_s);
    if (const qsizetype at = args.indexOf(u"--section-chars"_s); at >= 0)
        sectionChars = args.value(at + 1).toLongLong();
    // Comes after PRICEGLEANER_NOW is set and before the first case.
    Clock::reset();
    RecordingDialogs recording;
    installDialogs(&recording);
    // The groups always run in this order, and the total depends on that order as well as on every
    // case line.
    Matrix();
    Appending();
    EmptyStocks();
    NamesAndFolders();
    Latest();
    // Comparing this one line tells whether two runs matched, even when "--full" was used for only
    // one of them.
    out << "total " << total.result().toHex() << '\n';
    return 0;
}
