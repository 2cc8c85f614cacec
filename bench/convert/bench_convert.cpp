// Speed of the conversion stage on a whole exchange: a Tiingo download of 500 codes with 5,000
// days each turned into standard quote text, and 500 output files of 5,000 lines sorted and
// cleared of repeated dates. Prints lines per second for each; the target is 1,000,000.

#include "convert/QuoteSort.h"
#include "convert/SourceConverters.h"
#include "state/AppState.h"

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace {
// The number of codes can be lowered on the command line for profiling runs.
int kCodes = 500;
constexpr int kDays = 5000;

QString TiingoDownload()
{
    QString text;
    text.reserve(qsizetype(kCodes) * kDays * 140);
    const QDate first(2004, 1, 2);
    for (int code = 0; code < kCodes; ++code) {
        text += QStringLiteral("Company %1,C%1,date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,"
                               "adjVolume,divCash,splitFactor\n")
                    .arg(code);
        for (int day = 0; day < kDays; ++day) {
            text += first.addDays(day).toString(u"yyyy-MM-dd");
            text += QStringLiteral(",186.83,187.86,185.54,186.06,75080650,186.103742214996,187.129738331687,"
                                   "184.818756787295,185.336735409314,75080650,0.0,1.0\n");
        }
    }
    return text;
}

// The other answer shapes, for fewer codes: Market Data and EODHD history CSV, Marketstack JSON.
constexpr int kOtherCodes = 100;

QString OtherDownload(const QString& source)
{
    QString text;
    const QDate first(2004, 1, 2);
    for (int code = 0; code < kOtherCodes; ++code) {
        if (source == u"mktstack") {
            text += QStringLiteral("Company %1,C%1,{\"pagination\":{\"limit\":1000,\"count\":%2},\"data\":[")
                        .arg(code)
                        .arg(kDays);
        } else {
            text += source == u"mktdata" ? QStringLiteral("Company %1,C%1,Date,Open,High,Low,Close,Volume\n").arg(code)
                                         : QStringLiteral("Company %1,C%1.US,Date,Open,High,Low,Close,"
                                                          "Adjusted_close,Volume\n")
                                               .arg(code);
        }
        for (int day = 0; day < kDays; ++day) {
            const QString date = first.addDays(day).toString(u"yyyy-MM-dd");
            if (source == u"mktstack") {
                text += (day ? QStringLiteral(",") : QString())
                        + QStringLiteral("{\"open\":186.06,\"high\":187.86,\"low\":185.54,\"close\":186.83,"
                                         "\"volume\":75080650.0,\"adj_high\":187.1297,\"adj_low\":184.8188,"
                                         "\"adj_close\":186.1037,\"adj_open\":185.3367,\"adj_volume\":75080650.0,"
                                         "\"split_factor\":1.0,\"dividend\":0.0,\"symbol\":\"C\",\"exchange\":"
                                         "\"XNAS\",\"date\":\"")
                        + date + QStringLiteral("T00:00:00+0000\"}");
            } else if (source == u"mktdata") {
                text += date + QStringLiteral(" 00:00:00 -05:00,185.3367,187.1297,184.8188,186.1037,75080650\n");
            } else {
                text += date + QStringLiteral(",187.15,188.44,183.885,185.64,184.938,82488700\n");
            }
        }
        if (source == u"mktstack")
            text += QStringLiteral("]}\r\n");
    }
    return text;
}

// One output file in "DD-MMM-YYYY" with ";" as delimiter, newest first, so that the ascending
// sort has to reorder every line.
QString OutputFile(int code)
{
    QString text;
    const QDate last(2024, 1, 31);
    for (int day = 0; day < kDays; ++day) {
        const QDate date = last.addDays(-day);
        text += QStringLiteral("C%1;%2-%3-%4;186.06;187.86;185.54;186.83;75080650\r\n")
                    .arg(code)
                    .arg(date.day(), 2, 10, QLatin1Char('0'))
                    .arg(QStringList{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                     QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                     QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                     QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")}
                             .at(date.month() - 1))
                    .arg(date.year());
    }
    return text;
}

void Report(QTextStream& out, const char* what, qint64 lines, qint64 ms)
{
    out << what << ": " << lines << " lines in " << ms << " ms, " << (ms > 0 ? lines * 1000 / ms : lines * 1000)
        << " lines/s\n";
    out.flush();
}
}  // namespace

// Peak memory is measured on a real file, in a process of its own:
//   bench_convert --write-download FILE && /usr/bin/time -v bench_convert --convert-file FILE
// reads the file as the program does (bytes, then text) and converts it.
int ConvertFile(const QString& path, const AppState& state)
{
    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    QString text;
    qint64 bytes = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray raw = file.readAll();
        bytes = raw.size();
        text = QString::fromUtf8(raw);
    }
    const qint64 readMs = timer.restart();
    ConvertToStandardFormat(text, state);
    const qint64 convertMs = timer.elapsed();
    out << "download file " << bytes << " bytes, standard text " << text.size() << " characters; read in " << readMs
        << " ms, converted in " << convertMs << " ms; SHA-1 of the text "
        << QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2),
                                    QCryptographicHash::Sha1)
               .toHex()
        << "\n";
    return 0;
}

int main(int argc, char** argv)
{
    const QString option = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc > 1 && !option.startsWith(u'-'))
        kCodes = std::max(1, std::atoi(argv[1]));
    QTextStream out(stdout);
    AppState state;
    state.source = Source::Tiingo;
    state.bHist = true;
    state.bAllInOne = true;
    state.strOutputDateFormat = QStringLiteral("DD-MMM-YYYY");
    state.strDelimiter = QStringLiteral(";");
    state.bAscendingDates = true;

    if (option == u"--write-download" && argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        return file.open(QIODevice::WriteOnly) && file.write(TiingoDownload().toUtf8()) > 0 ? 0 : 1;
    }
    if (option == u"--convert-file" && argc > 2)
        return ConvertFile(QString::fromLocal8Bit(argv[2]), state);

    QString download = TiingoDownload();
    QElapsedTimer timer;
    timer.start();
    ConvertToStandardFormat(download, state);
    Report(out, "standard conversion (Tiingo, all in one)", qint64(kCodes) * kDays, timer.elapsed());

    for (const char16_t* source : {u"mktdata", u"eodhd", u"mktstack"}) {
        AppState other = state;
        other.source = SourceFromCommandLineName(source);
        QString text = OtherDownload(QString::fromUtf16(source));
        timer.restart();
        ConvertToStandardFormat(text, other);
        Report(out, qPrintable(QStringLiteral("standard conversion (%1, all in one)").arg(source)),
               qint64(kOtherCodes) * kDays, timer.elapsed());
    }

    QList<QString> files;
    for (int code = 0; code < kCodes; ++code)
        files << OutputFile(code);
    timer.restart();
    for (QString& file : files)
        SortQuotedata(file, QStringLiteral("Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,"), state);
    Report(out, "sorting 500 files", qint64(kCodes) * kDays, timer.elapsed());

    timer.restart();
    for (QString& file : files)
        RemoveDoubles(file, 1, state.strDelimiter);
    Report(out, "removing repeated dates in 500 files", qint64(kCodes) * kDays, timer.elapsed());
    return 0;
}
