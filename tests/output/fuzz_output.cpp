// libFuzzer target: arbitrary bytes as a download file through the whole output stage, once read
// in sections of a few megabytes (here: whole) and once in the smallest sections (every answer on
// its own). Both must write the same files and report the same; any difference aborts. The first
// two bytes pick the source, the arrangement and the options. Build as the conversion's target
// (see tests/convert/CMakeLists.txt) and run
//   build-fuzz/tests/output/fuzz_output -max_total_time=600 tests/data/provider-samples

#include "convert/Dates.h"
#include "messages/Dialogs.h"
#include "output/OutputFormat.h"
#include "output/QuoteConversion.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/QuietView.h"
#include "texts/Texts.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Collects the text of every notification and every custom message-box prompt in `shown`, never
// shows them, and reports itself non-interactive. MsgCstm always answers with a
// default-constructed MsgBoxResult, so both runs get the same answer to any question the output
// stage asks.
class SilentDialogs : public Dialogs {
public:
    void ShowNotification(const QString& message, bool, bool, const QString&, bool) override { shown << message; }
    MsgBoxResult MsgCstm(const QString& prompt, const QString&, int, int&, bool, const QStringList&) override
    {
        shown << prompt;
        return {};
    }
    bool interactive() const override { return false; }
    QStringList shown;
};

// Turns the first two input bytes into a full state. From pick, the byte modulo SourceCount picks
// the source, 0x08 picks latest quotes over history, 0x30 the arrangement, 0x40 ascending dates
// and 0x80 the header. For example, pick 0x90 gives history, all in one with the list name, and a
// header.
AppState FuzzState(const QString& folder, std::uint8_t pick, std::uint8_t options)
{
    AppState s;
    ApplyLanguageTexts(s, QStringLiteral("English"));
    s.strTaal = QStringLiteral("English");
    s.strTempPad = folder + QStringLiteral("/tmp/");
    s.sDocumentsFolder = folder + QStringLiteral("/");
    s.source = Sources()[pick % SourceCount].source;
    s.bVandaag = pick & 0x08;
    s.bHist = !s.bVandaag;
    // For bits 0x30: 0x00 means one file per stock, 0x10 all in one, 0x20 neither but with the
    // list, and 0x30 neither and without the list.
    s.bOneFilePerStock = (pick & 0x30) == 0x00;
    s.bAllInOne = (pick & 0x30) == 0x10;
    s.bList = (pick & 0x30) != 0x30;
    s.cboDownloadListText = QStringLiteral("Fuzz List.csv");
    s.bDLlistFN = true;
    s.bAscendingDates = pick & 0x40;
    s.bAddHeader = pick & 0x80;
    s.strHeaderText = QStringLiteral("Code,Text,Date");
    s.strOutputFormat = options & 0x01 ? QStringLiteral("Name,0,Code,1,Date,2,Close,3,OI,5,")
                                       : QStringLiteral("Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,"
                                                        "Volume,7,");
    // The index is options shifted right by one, so the bits that also pick the delimiter (0x10),
    // the decimal sign (0x20) and the land code (0x40) move the date format as well.
    s.strOutputDateFormat = OutputDateFormats().at((options >> 1) % OutputDateFormats().size());
    s.strDelimiter = options & 0x10 ? QStringLiteral(";") : QStringLiteral(",");
    s.bDecimalDot = !(options & 0x20);
    s.strLandCode = options & 0x40 ? QStringLiteral("1") : QStringLiteral("0");
    s.bOverWriteFiles = true;
    s.bAutomaticFileName = true;
    s.bCodeFN = true;
    s.strFileExtension = QStringLiteral("csv");
    // A fixed January 2024 range that ends on the day the clock is pinned to below.
    s.lStartDate = DayNumber(QDate(2024, 1, 2));
    s.lEndDate = DayNumber(QDate(2024, 1, 31));
    // Called only after every output setting above is in place, since it works from them.
    CreateOutputLine(s);
    return s;
}

// Everything one run left: its result, what it showed, and every file it wrote.
QMap<QString, QByteArray> Run(const QString& folder, const QString& out, std::uint8_t pick, std::uint8_t options,
                              qsizetype sectionChars, SilentDialogs& shown)
{
    AppState state = FuzzState(folder, pick, options);
    // Each run writes into its own folder under the shared one, while both read the same download
    // in tmp.
    state.strOpslagPad = folder + u'/' + out + u'/';
    QuietView view;
    // Cleared so that each run's map holds only the messages of that run.
    shown.shown.clear();
    const DownloadedFile file{state.strTempPad + QStringLiteral("download.csv"), {}};
    // A section length of 0 takes the overload without one; 1 gives the smallest sections.
    const OutputResult result =
        sectionChars > 0 ? Convert2TaFiles(state, view, file, sectionChars) : Convert2TaFiles(state, view, file);
    QMap<QString, QByteArray> left;
    // The run's folder name is replaced by "out" so that the written paths of both runs compare
    // equal.
    left.insert(QStringLiteral(" result"),
                QByteArray::number(result.success) + ' '
                    + result.writtenFiles.join(u'|').replace(out, QStringLiteral("out")).toUtf8());
    left.insert(QStringLiteral(" shown"), shown.shown.join(u'|').toUtf8());
    // Keys are paths relative to this run's output folder, hidden files and subfolders included,
    // so the two maps line up file for file.
    QDirIterator it(state.strOpslagPad, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        left.insert(path.sliced(state.strOpslagPad.size()), file.readAll());
    }
    return left;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes go to the options and at least one byte goes to the download.
    if (size < 3)
        return 0;
    // Runs once per process. It pins the current time through the environment and then resets
    // Clock, so every input sees the same day.
    static const bool ready = [] {
        qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
        Clock::reset();
        return true;
    }();
    Q_UNUSED(ready);
    static SilentDialogs silent;
    installDialogs(&silent);

    // A fresh folder for each input, removed together with all it holds when the call ends.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    QFile download(dir.path() + QStringLiteral("/tmp/download.csv"));
    if (!download.open(QIODevice::WriteOnly))
        return 0;
    // Every byte after the first two becomes the download file, written unchanged.
    download.write(reinterpret_cast<const char*>(data + 2), qint64(size - 2));
    download.close();

    const auto whole = Run(dir.path(), QStringLiteral("whole"), data[0], data[1], 0, silent);
    const auto sections = Run(dir.path(), QStringLiteral("sections"), data[0], data[1], 1, silent);
    // Any difference in result, messages or file contents aborts, which makes libFuzzer keep the
    // input.
    if (whole != sections)
        std::abort();
    return 0;
}
