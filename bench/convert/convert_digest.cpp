// Fingerprints of what the conversion routines make of a fixed corpus: the provider samples in
// every source and arrangement, generated answers with odd line ends and short lines, output
// files in every date format and delimiter for sorting and de-duplication. Speed work on
// src/convert must leave every byte as it was: run this before and after and compare.
//   ninja convert_digest && ./bench/convert/convert_digest > after.txt && diff before.txt after.txt

#include "convert/Dates.h"
#include "convert/MarketstackJson.h"
#include "convert/ProviderConverters.h"
#include "convert/QuoteSort.h"
#include "convert/QuoteText.h"
#include "convert/SourceConverters.h"
#include "messages/Dialogs.h"
#include "state/AppState.h"
#include "support/Rng.h"
#include "support/SampleState.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {
QTextStream out(stdout);
QCryptographicHash total(QCryptographicHash::Sha1);
QStringList notices;

class RecordingDialogs : public Dialogs {
public:
    void ShowNotification(const QString& message, bool, bool, const QString&, bool) override { notices << message; }
    MsgBoxResult MsgCstm(const QString&, const QString&, int, int&, bool, const QStringList&) override { return {}; }
    bool interactive() const override { return false; }
};

void Emit(const QString& name, const QString& result)
{
    QString all = result;
    if (!notices.isEmpty()) {
        all += u"\x01notices:"_s + notices.join(u'\x02');
        notices.clear();
    }
    const QByteArray bytes = all.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
    total.addData(name.toUtf8());
    total.addData(bytes);
    out << name << ' ' << hash << ' ' << bytes.size() << '\n';
}

QString LineEnd(Rng& r)
{
    switch (r.below(10)) {
    case 0:
        return QStringLiteral("\r\n\r\n");
    case 1:
        return QStringLiteral("\r");
    case 2:
        return QStringLiteral("\n\n");
    case 3:
        return QStringLiteral("\r\n");
    default:
        return QStringLiteral("\n");
    }
}

QString Number(Rng& r)
{
    switch (r.below(8)) {
    case 0:
        return QString::number(r.below(1000));
    case 1:
        return QString::number(r.below(1000)) + QStringLiteral(".") + QString(r.below(4), u'0');
    case 2:
        return QString();
    case 3:
        return QString::number(r.below(1000)) + QStringLiteral(".5000");
    case 4:
        return QStringLiteral("1.50.70");
    default:
        return QString::number(r.below(1000)) + u'.' + QString::number(r.below(100000));
    }
}

QString IsoDate(Rng& r, bool withTime)
{
    QString d = QDate(2023, 12, 1).addDays(r.below(90)).toString(u"yyyy-MM-dd");
    if (r.chance(3))
        d = QStringLiteral("2024-xx-05");
    if (withTime)
        d += r.chance(50) ? QStringLiteral(" 16:00:00") : QStringLiteral("T21:00:00+00:00");
    return d;
}

QString Fields(Rng& r, int count)
{
    QString s;
    for (int k = 0; k < count; ++k) {
        s += u',';
        s += Number(r);
    }
    return s;
}

// A download of several codes in the provider's CSV shape, with the line-end and length faults
// real answers show.
QString CsvDownload(Rng& r, const QString& source, bool vandaag)
{
    QString text;
    if (r.chance(20))
        text += LineEnd(r);
    const int codes = 1 + r.below(4);
    for (int c = 0; c < codes; ++c) {
        const QString tag = QStringLiteral("Name %1,C%1").arg(r.below(50));
        if (source == u"av")
            text += tag
                    + (r.chance(50) ? QStringLiteral(",timestamp,open,high,low,close,volume")
                                    : QStringLiteral(",timestamp,open,high,low,close,adjusted_close,volume,"
                                                     "dividend_amount,split_coefficient"));
        else if (source == u"tiingo")
            text += tag
                    + (vandaag ? QStringLiteral(",ticker,askPrice,askSize,bidPrice,bidSize,high,last,lastSize,"
                                                "lastSaleTimestamp,low,mid,open,prevClose,quoteTimestamp,"
                                                "timestamp,tngoLast,volume")
                               : QStringLiteral(",date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,"
                                                "adjVolume,divCash,splitFactor"));
        else if (source == u"mktdata")
            text += tag + QStringLiteral(",Date,Open,High,Low,Close,Volume");
        else if (source == u"eodhd")
            text += tag
                    + (vandaag ? QStringLiteral(",code,timestamp,gmtoffset,open,high,low,close,volume,"
                                                "previousClose,change,change_p")
                               : QStringLiteral(",Date,Open,High,Low,Close,Adjusted_close,Volume"));
        else
            text += tag + QStringLiteral(",Date,Open,High,Low,Close,Close,Volume");
        text += LineEnd(r);
        const int lines = r.below(30);
        for (int k = 0; k < lines; ++k) {
            if (source == u"tiingo" && vandaag) {
                text += QStringLiteral("C") + Fields(r, 7) + u',' + IsoDate(r, true) + Fields(r, 5) + u','
                        + (r.chance(30) ? QString() : IsoDate(r, true)) + Fields(r, 2);
            } else if (source == u"tiingo") {
                text += IsoDate(r, false) + Fields(r, r.chance(90) ? 12 : r.below(14));
            } else if (source == u"eodhd" && vandaag) {
                text += QStringLiteral("C,")
                        + (r.chance(20) ? QStringLiteral("NA") : QString::number(1700000000 + r.below(9000000)))
                        + Fields(r, r.chance(90) ? 9 : r.below(9));
            } else {
                text += IsoDate(r, source != u"mktwatch" && r.chance(40))
                        + Fields(r, r.chance(90) ? 5 + r.below(4) : r.below(5));
            }
            text += LineEnd(r);
            if (r.chance(2))
                text += QStringLiteral("note without commas") + LineEnd(r);
        }
    }
    if (r.chance(30))
        text.chop(r.below(qMin<int>(40, int(text.size()) + 1)));
    return text;
}

QString MarketstackDownload(Rng& r, bool vandaag)
{
    QString text;
    const int codes = 1 + r.below(4);
    for (int c = 0; c < codes; ++c) {
        text += QStringLiteral("Name %1,C%1,{\"pagination\":{\"limit\":100,\"count\":3},\"data\":[").arg(c);
        const int recs = r.below(6);
        for (int k = 0; k < recs; ++k) {
            if (k)
                text += u',';
            const auto num = [&] {
                return r.chance(20) ? QStringLiteral("null") : Number(r).isEmpty() ? u"1"_s : Number(r);
            };
            text += QStringLiteral("{\"open\":%1,\"high\":%2,\"low\":%3,\"close\":%4,\"volume\":%5,\"adj_open\":%6,"
                                   "\"adj_high\":%7,\"adj_low\":%8,\"adj_close\":%9,")
                        .arg(num(), num(), num(), num(), num(), num(), num(), num(), num());
            if (vandaag)
                text += QStringLiteral("\"last\":%1,\"marketstack_last\":%2,").arg(num(), num());
            text += QStringLiteral("\"adj_volume\":%1,\"name\":\"N, Inc.\",\"date\":\"%2T00:00:00+0000\"}")
                        .arg(num(), IsoDate(r, false));
        }
        text += QStringLiteral("]}\r\n");
    }
    if (r.chance(30))
        text.chop(r.below(qMin<int>(60, int(text.size()) + 1)));
    return text;
}

QString Sample(const QString& name)
{
    QFile file(QStringLiteral(PG_SAMPLES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

const QStringList kSources = {u"av"_s, u"tiingo"_s, u"mktdata"_s, u"mktstack"_s, u"eodhd"_s, u"mktwatch"_s};

void Conversions()
{
    QString samples;
    for (const QString& name : QDir(QStringLiteral(PG_SAMPLES)).entryList(QDir::Files, QDir::Name))
        samples += QStringLiteral("Tag Inc,TAG,") + Sample(name) + QStringLiteral("\r\n");
    Rng r{12345};
    for (const QString& source : kSources) {
        for (bool vandaag : {false, true}) {
            for (bool allInOne : {false, true}) {
                for (bool ascending : {false, true}) {
                    const AppState state = SampleRunState(source, vandaag, allInOne, ascending);
                    const QString key =
                        QStringLiteral("convert/%1/%2%3%4/").arg(source).arg(vandaag).arg(allInOne).arg(ascending);
                    QString text = samples;
                    const bool ok = ConvertToStandardFormat(text, state);
                    Emit(key + u"samples"_s, text + QString::number(ok));
                    for (int cut = 0; cut < samples.size(); cut += 997) {
                        text = samples.left(cut);
                        ConvertToStandardFormat(text, state);
                        Emit(key + u"cut"_s + QString::number(cut), text);
                    }
                    for (int k = 0; k < 60; ++k) {
                        text =
                            source == u"mktstack" ? MarketstackDownload(r, vandaag) : CsvDownload(r, source, vandaag);
                        ConvertToStandardFormat(text, state);
                        Emit(key + u"gen"_s + QString::number(k), text);
                        // Answers of another source must not upset this one's converter.
                        text = CsvDownload(r, kSources[r.below(int(kSources.size()))], r.chance(50));
                        ConvertToStandardFormat(text, state);
                        Emit(key + u"other"_s + QString::number(k), text);
                    }
                }
            }
        }
    }
}

QString OutputLine(Rng& r, const QString& format, const QString& delimiter, int position, int columns,
                   const QString& taal)
{
    QString date;
    if (r.chance(3)) {
        date = QStringLiteral("N/A");
    } else {
        ConvertDatum(QStringLiteral("YYYY-MM-DD"), format,
                     QDate(1975, 1, 1).addDays(r.below(20000)).toString(u"yyyy-MM-dd"), date, taal);
        // Dates as other programs or hands write them.
        switch (r.chance(20) && !date.isEmpty() ? r.below(7) : -1) {
        case 0:
            date = date.toLower();
            break;
        case 1:
            date = date.toUpper();
            break;
        case 2:
            date.remove(0, 1);
            break;
        case 3:
            date.insert(r.below(int(date.size()) + 1), u' ');
            break;
        case 4:
            date[r.below(int(date.size()))] = u"0123456789/-. aAzZ\u00e9"_s[r.below(19)];
            break;
        case 5:
            date.replace(u"Mar"_s, u"Mrt"_s).replace(u"Oct"_s, u"okt"_s).replace(u"May"_s, u"MEI"_s);
            break;
        case 6:
            date.replace(u"19"_s, u"1"_s);
            break;
        default:
            break;
        }
    }
    QStringList fields;
    for (int k = 0; k < columns; ++k)
        fields << (k == position ? date : r.chance(10) ? QStringLiteral(" 12") : Number(r));
    if (r.chance(2))
        return QStringLiteral("Code") + delimiter + QStringLiteral("Date") + delimiter + QStringLiteral("Close");
    if (r.chance(1))
        return QStringLiteral("no delimiter here");
    return fields.join(delimiter);
}

void Sorting()
{
    Rng r{777};
    QStringList formats = OutputDateFormats();
    formats << QStringLiteral("YYYY MM DD") << QStringLiteral("MM DD YY") << QStringLiteral("yyyy-mm-dd")
            << QStringLiteral("DD MM YYYY");
    const QStringList delimiters = {u","_s, u";"_s, u"\t"_s, u" "_s, u", "_s, u"|"_s, u"-"_s, u"/"_s, u"0"_s, u";;"_s};
    for (const QString& format : formats) {
        for (const QString& delimiter : delimiters) {
            for (int k = 0; k < 12; ++k) {
                AppState state;
                state.strOutputDateFormat = format;
                state.strDelimiter = delimiter;
                state.bAscendingDates = r.chance(50);
                state.bAddHeader = r.chance(30);
                state.strTaal = r.chance(50) ? QStringLiteral("Nederlands") : QStringLiteral("English");
                const int position = r.below(4);
                const int columns = position + 1 + r.below(4);
                QString text;
                if (r.chance(10))
                    text += QStringLiteral("\r\n\r\n");
                const int lines = k == 0 ? 1 : r.below(k < 6 ? 8 : 200);
                const bool ordered = r.chance(25);
                QStringList body;
                for (int i = 0; i < lines; ++i)
                    body << OutputLine(r, format, delimiter, position, columns, state.strTaal);
                if (ordered)
                    body.sort();
                if (r.chance(20) && !body.isEmpty())
                    body << body[r.below(int(body.size()))];
                text += body.join(r.chance(10) ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n"));
                if (r.chance(30))
                    text += QStringLiteral("\r\n");
                const QString outputFormat = QStringLiteral("Code,0,Date,%1,Close,%2,").arg(position).arg(position + 1);
                const QString key = QStringLiteral("sort/%1/%2/%3").arg(format, delimiter).arg(k);
                QString sorted = text;
                const bool ok = SortQuotedata(sorted, outputFormat, state);
                Emit(key, sorted + QString::number(ok));
                // As every caller hands it over: without empty lines.
                QString direct = text;
                RemoveEmptyLines(direct, true, true);
                SortDates(direct, format, state.bAddHeader ? 1 : 0, position, state.bAscendingDates, delimiter, state);
                Emit(key + u"/dates"_s, direct);
                QString doubles = text;
                const bool removed = RemoveDoubles(doubles, position, delimiter);
                Emit(key + u"/doubles"_s, doubles + QString::number(removed));
                doubles = sorted;
                RemoveDoubles(doubles, position, delimiter);
                Emit(key + u"/sorted-doubles"_s, doubles);
            }
        }
    }
    // De-duplication of odd texts: empty fields, a position beyond the fields, line-end runs,
    // a delimiter of two characters.
    for (int k = 0; k < 400; ++k) {
        QString text;
        const int lines = r.below(12);
        const QString delimiter = k % 3 == 0 ? QStringLiteral(";;") : QStringLiteral(",");
        for (int i = 0; i < lines; ++i) {
            const int fields = r.below(4);
            for (int f = 0; f < fields; ++f)
                text += (r.chance(30) ? QString() : QString::number(r.below(4))) + delimiter;
            text += QString::number(r.below(3));
            text += r.chance(10)  ? QStringLiteral("\r\n\r\n")
                    : r.chance(5) ? QStringLiteral("\n")
                                  : QStringLiteral("\r\n");
        }
        const bool removed = RemoveDoubles(text, r.below(4), delimiter);
        Emit(QStringLiteral("doubles/%1").arg(k), text + QString::number(removed));
    }
}

void Routines()
{
    Rng r{99};
    for (int k = 0; k < 300; ++k) {
        QString text;
        const int parts = r.below(8);
        for (int i = 0; i < parts; ++i)
            text += (r.chance(30) ? QString() : QString::number(r.below(100))) + LineEnd(r);
        QString a = text;
        Unix2DOS(a);
        QString b = text;
        RemoveEmptyLines(b, r.chance(50), r.chance(50));
        QString c = a;
        const bool reversed = ReverseLines(c);
        QString d = text;
        const bool reversed2 = ReverseLines(d);
        Emit(QStringLiteral("lines/%1").arg(k),
             a + u'|' + b + u'|' + c + QString::number(reversed) + u'|' + d + QString::number(reversed2));
        const QString line = IsoDate(r, r.chance(50)) + Fields(r, r.below(9));
        QString n = NormalizeLine(line, r.chance(50), 4 + r.below(3));
        QString trimmed = Number(r);
        TrimDecimals(trimmed);
        int count = 0;
        CountDelimters(line, QStringLiteral(","), count);
        Emit(QStringLiteral("line/%1").arg(k), n + u'|' + trimmed + u'|' + QString::number(count) + u'|'
                                                   + FieldOf(line, r.below(5), QStringLiteral(",")) + u'|'
                                                   + CsvField(line, r.below(5)).toString());
    }
    const QStringList formats = OutputDateFormats();
    for (int k = 0; k < 2000; ++k) {
        const QString format = formats[r.below(int(formats.size()))];
        QString date;
        ConvertDatum(QStringLiteral("YYYY-MM-DD"), format,
                     QDate(1940, 1, 1).addDays(r.below(60000)).toString(u"yyyy-MM-dd"), date,
                     r.chance(50) ? QStringLiteral("Nederlands") : QString());
        if (r.chance(10) && !date.isEmpty())
            date.remove(r.below(int(date.size())), 1);
        const QString key = Convert2YYYYMMDD(date, format);
        QStringList lines = {QStringLiteral("X;") + key + QStringLiteral(";1")};
        ConvertBack2DateFormat(lines, format, 1, QStringLiteral(";"), QStringLiteral("Nederlands"));
        Emit(QStringLiteral("date/%1").arg(k), date + u'|' + key + u'|' + lines.first());
    }
}
}  // namespace

int main()
{
    RecordingDialogs recording;
    installDialogs(&recording);
    Conversions();
    Sorting();
    Routines();
    out << "total " << total.result().toHex() << '\n';
    return 0;
}
