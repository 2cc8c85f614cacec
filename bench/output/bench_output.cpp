// Speed and memory of the output stage, end to end from the temporary download file to finished
// files: 500 codes with 5,000 days each (2.5 million quote lines, a Tiingo download) in each
// arrangement, dates as "DD-MMM-YYYY" with a decimal comma; then five new days appended to each of
// the 500 files of 5,000 lines. Each case runs in a child process of its own so that its peak
// memory is its own. Targets: 1,000,000 lines per second, peak memory at most four times the
// download file, appending within 2 s.

#include "convert/Dates.h"
#include "messages/RunView.h"
#include "output/OutputFormat.h"
#include "output/QuoteConversion.h"
#include "platform/MemoryTuning.h"
#include "state/AppState.h"
#include "support/QuietView.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int kCodes = 500;
constexpr int kDays = 5000;
constexpr int kNewDays = 5;
const QDate kFirstDay(2004, 1, 2);

// Tiingo answers as the download loop stores them, written straight to disk.
void WriteDownload(const QString& path, int firstDay, int days)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    for (int code = 0; code < kCodes; ++code) {
        chunk += "Company " + QByteArray::number(code) + ",C" + QByteArray::number(code)
                 + ",date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,splitFactor\n";
        for (int day = firstDay; day < firstDay + days; ++day) {
            chunk += kFirstDay.addDays(day).toString(u"yyyy-MM-dd").toLatin1();
            chunk += ",186.83,187.86,185.54,186.06,75080650,186.103742214996,187.129738331687,"
                     "184.818756787295,185.336735409314,75080650,0.0,1.0\n";
        }
        file.write(chunk);
        chunk.clear();
    }
    // A real download trickles in over minutes and is long on disk when the output stage starts;
    // its pages must not be flushed by the output stage's own sync.
    file.flush();
    fdatasync(file.handle());
}

AppState BenchState(const QString& folder, const QString& arrangement)
{
    AppState s;
    ApplyLanguageTexts(s, QStringLiteral("English"));
    s.strTaal = QStringLiteral("English");
    s.strTempPad = folder + QStringLiteral("/");
    s.strOpslagPad = folder + QStringLiteral("/out/");
    s.sDocumentsFolder = folder + QStringLiteral("/");
    s.source = Source::Tiingo;
    s.bHist = true;
    s.bList = true;
    s.cboDownloadListText = QStringLiteral("Bench List.csv");
    s.strOutputFormat = QStringLiteral("Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,");
    s.strOutputDateFormat = QStringLiteral("DD-MMM-YYYY");
    s.strDelimiter = QStringLiteral(";");
    s.bDecimalDot = false;
    s.strLandCode = QStringLiteral("0");
    s.bAscendingDates = true;
    s.bAutomaticFileName = true;
    s.bCodeFN = true;
    s.bDLlistFN = arrangement == u"all";
    s.strFileExtension = QStringLiteral("csv");
    s.bOverWriteFiles = true;
    s.bOneFilePerStock = arrangement == u"stock" || arrangement == u"append";
    s.bAllInOne = arrangement == u"all";
    s.bAppendFiles = arrangement == u"append";
    s.lStartDate = DayNumber(kFirstDay);
    s.lEndDate = DayNumber(kFirstDay.addDays(kDays + kNewDays + 10));
    CreateOutputLine(s);
    return s;
}

// Child: one case, one line of figures on standard output.
int RunCase(const QString& folder, const QString& arrangement, const QString& download)
{
    AppState state = BenchState(folder, arrangement);
    QDir().mkpath(state.strOpslagPad);
    QuietView view;
    const qint64 downloadBytes = QFileInfo(folder + u'/' + download).size();
    const qint64 lines = arrangement == u"append" ? qint64(kCodes) * kNewDays : qint64(kCodes) * kDays;
    QElapsedTimer timer;
    timer.start();
    const OutputResult result = Convert2TaFiles(state, view, {state.strTempPad + download, {}});
    const qint64 ms = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = double(usage.ru_maxrss) / 1024.0;
    QTextStream(stdout) << arrangement << ": " << lines << " lines, " << result.writtenFiles.size() << " files, "
                        << (result.success ? "ok" : "FAILED") << ", " << ms << " ms, "
                        << (ms > 0 ? lines * 1000 / ms : lines * 1000) << " lines/s, peak " << qRound(peakMb)
                        << " MB = " << QString::number(peakMb * 1024 * 1024 / double(downloadBytes), 'f', 2)
                        << " x the download file (" << downloadBytes / (1024 * 1024) << " MB)\n";
    return result.success ? 0 : 1;
}

void RunChild(const QString& folder, const QString& arrangement, const QString& download)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {folder, arrangement, download});
    child.waitForFinished(-1);
}
}  // namespace

int main(int argc, char** argv)
{
    TuneMemoryAllocator();  // as the program does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4)
        return RunCase(args[1], args[2], args[3]);

    QTemporaryDir dir;
    QTextStream out(stdout);
    out << "writing the download files...\n";
    out.flush();
    WriteDownload(dir.path() + QStringLiteral("/history.csv"), 0, kDays);
    WriteDownload(dir.path() + QStringLiteral("/evening.csv"), kDays, kNewDays);
    for (const QString& arrangement : {QStringLiteral("all"), QStringLiteral("date"), QStringLiteral("stock")})
        RunChild(dir.path(), arrangement, QStringLiteral("history.csv"));
    // The per-stock files just written are the history the evening's days are appended to.
    RunChild(dir.path(), QStringLiteral("append"), QStringLiteral("evening.csv"));
    return 0;
}
