/*
 * Turns the user's output format into a column map, and uses that map to build each output line
 * from the standard quote text. ColumnMapOf writes the map string, PrepareColumnMap reads it into
 * parallel source and target lists, and BuildOutputLine places a quote's fields, date, name, code
 * and constant text into those columns. The date helpers cut the date out of a quote's field, turn
 * it into a day number and decide whether the line is wanted. OutputCode and OutputText prepare a
 * stock's name and code so that no delimiter inside them shifts the columns.
 */
#include "output/OutputFormat.h"

#include "convert/Dates.h"
#include "convert/QuoteText.h"
#include "convert/TextScan.h"
#include "state/AppState.h"

#include <QDate>

#include <array>

namespace {
struct KnownField {
    const char16_t* name;
    qint16 source;
};

// Format names are matched case-sensitively against this table; a name not found here leaves no
// map item.
constexpr std::array<KnownField, 10> kKnownFields = {{
    {u"Date", SourceDate},
    {u"Open", SourceOpen},
    {u"High", SourceHigh},
    {u"Low", SourceLow},
    {u"Close", SourceClose},
    {u"OI", SourceOI},
    {u"Volume", SourceVolume},
    {u"Name", SourceName},
    {u"Code", SourceCode},
    {u"Text", SourceText},
}};
}  // namespace

QString ColumnMapOf(const QString& outputFormat)
{
    const QStringList pieces = outputFormat.split(u',');
    QString map;
    // Pieces are read in pairs of name and column, so a last unpaired piece, such as the empty one
    // after a trailing comma, is dropped: "Code,0,Text,1,TextField,D,Date,2," gives
    // "8=0,11=1,TextField=D,0=2".
    for (qsizetype k = 0; k + 1 < pieces.size(); k += 2) {
        const QString& name = pieces[k];
        const QString& second = pieces[k + 1];
        if (name == u"TextField") {
            map += QStringLiteral("TextField=") + second + u',';
            continue;
        }
        for (const KnownField& field : kKnownFields) {
            if (name == QStringView(field.name)) {
                map += QString::number(field.source) + u'=' + second + u',';
                break;
            }
        }
    }
    if (map.endsWith(u','))
        map.chop(1);
    return map;
}

bool CreateOutputLine(AppState& state)
{
    state.strShuffeledLineHist = ColumnMapOf(state.strOutputFormat);
    return !state.strShuffeledLineHist.isEmpty();
}

bool PrepareColumnMap(const QString& shuffledLine, ColumnMap& map)
{
    map = ColumnMap();
    for (QStringView item : QStringView(shuffledLine).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        const QStringView first = eq < 0 ? item : item.first(eq);
        // An item without '=' gets an empty target, which fails the number check below and makes
        // the whole map unusable.
        const QStringView second = eq < 0 ? QStringView() : item.sliced(eq + 1);
        if (first == u"TextField") {
            map.constantText = second == u"HH:MM" ? QStringLiteral("00:00") : second.toString();
            map.hasTextField = true;
            continue;
        }
        bool sourceOk = false, targetOk = false;
        const int source = first.trimmed().toInt(&sourceOk);
        const int target = second.trimmed().toInt(&targetOk);
        // Only the target is bounded, because it indexes BuildOutputLine's fixed column array; a
        // source with no case there leaves its column empty.
        if (!sourceOk || !targetOk || target < 0 || target >= kOutputColumns)
            return false;
        map.source << qint16(source);
        map.target << qint16(target);
    }
    return true;
}

int FieldColumn(const QString& outputFormat, QStringView field)
{
    const qsizetype at = outputFormat.indexOf(field, 0, Qt::CaseInsensitive);
    if (at < 0)
        return -1;
    bool ok = false;
    // Field 1 of the text from the match is the number after the name: "Text" in
    // "Code,0,Text,1,..." gives 1.
    const int column = CsvField(QStringView(outputFormat).sliced(at), 1).trimmed().toInt(&ok);
    return ok && column >= 0 ? column : -1;
}

void ReadStockHeader(QStringView line, QString& name, QString& code)
{
    name = CsvField(line, 0).toString();
    code = CsvField(line, 1).toString();
}

QStringView QuoteDatePart(QStringView date)
{
    date = date.trimmed();
    for (qsizetype i = 0; i < date.size(); ++i) {
        if (date[i] == u'T' || date[i] == u' ')
            return date.first(i);
    }
    return date;
}

namespace {
// The number of a date part of `digits` digits or fewer (at least one), -1 for anything else.
int DatePartNumber(QStringView part, qsizetype digits)
{
    if (part.isEmpty() || part.size() > digits)
        return -1;
    int number = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}
}  // namespace

std::optional<qint32> QuoteDateSerial(QStringView date)
{
    const QList<QStringView> parts = QuoteDatePart(date).split(u'-');
    // Month and day parts longer than two digits become -1 in DatePartNumber, which QDate rejects
    // as invalid.
    if (parts.size() != 3 || parts[0].size() != 4)
        return std::nullopt;
    const QDate day(DatePartNumber(parts[0], 4), DatePartNumber(parts[1], 2), DatePartNumber(parts[2], 2));
    // Day numbers begin in the last days of 1899; no quote is older.
    if (!day.isValid() || day.year() < 1900)
        return std::nullopt;
    return DayNumber(day);
}

bool IsQuoteLineSkipped(std::optional<qint32> serial, bool takenForStock, const AppState& state)
{
    if (!serial)
        return true;
    // The order matters: a date outside the range is judged only by the latest-quotes or yesterday
    // setting, and the start date is kept even when the stock already had it.
    if (*serial < state.lStartDate)
        return !state.bVandaag;
    if (*serial > state.lEndDate)
        return !state.bYesterday;
    if (*serial == state.lStartDate)
        return false;
    return takenForStock && state.bList;
}

void BuildOutputLine(QString& out, const CsvFields& quote, QStringView date, const ColumnMap& map, QStringView name,
                     QStringView code, QStringView lineEnd)
{
    static const QString kZero = QStringLiteral("0");
    std::array<QStringView, kOutputColumns> columns{};
    // Fields past the line's end, or past those CsvFields keeps, read as empty.
    const auto field = [&](qsizetype index) {
        return index < quote.count && index < CsvFields::kKept ? quote.field[index] : QStringView();
    };
    for (qsizetype k = 0; k < map.source.size(); ++k) {
        QStringView value;
        switch (map.source[k]) {
        case SourceDate:
            value = date;
            break;
        case SourceOpen:
        case SourceHigh:
        case SourceLow:
        case SourceClose:
        case SourceVolume:
            value = field(map.source[k]);
            break;
        case SourceOI:
            value = kZero;
            break;
        case SourceName:
            value = name;
            break;
        case SourceCode:
            value = code;
            break;
        case SourceText:
            value = map.constantText;
            break;
        default:
            break;
        }
        // When two items name the same target, the later one wins.
        columns[map.target[k]] = value;
    }
    int last = kOutputColumns - 1;
    while (last >= 0 && columns[last].isEmpty())
        --last;
    // An empty first column loses its delimiter, so the line starts with the second column.
    // The line is measured first and then written in place: millions of lines pass here.
    const auto delimited = [&](int c) { return c > 1 || (c == 1 && !columns[0].isEmpty()); };
    // Example: the columns "", "X", "Y" measure 0 + 1 + 2 = 3 and are written as "X,Y".
    qsizetype length = 0;
    for (int c = 0; c <= last; ++c)
        length += columns[c].size() + (delimited(c) ? 1 : 0);
    // When there is nothing to write, not even lineEnd is appended, so no empty line reaches the
    // output.
    if (length == 0)
        return;
    const qsizetype start = out.size();
    out.resize(start + lineEnd.size() + length);
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + start;
    for (const QChar c : lineEnd)
        *to++ = c.unicode();
    for (int c = 0; c <= last; ++c) {
        if (delimited(c))
            *to++ = u',';
        to = WriteText(to, columns[c]);
    }
}

QString OutputCode(const QString& code, const AppState& state)
{
    QString out = code;
    // "ABC.AS" becomes "ABC", because everything from the first dot is cut.
    if (state.strLandCode == u"1" && out.contains(u'.'))
        out.truncate(out.indexOf(u'.'));
    if (!state.bDecimalDot)
        out.replace(u'.', QStringLiteral("'.'"));
    return OutputText(out, state.strDelimiter);
}

QString OutputText(const QString& text, const QString& delimiter)
{
    const bool touched = text.contains(u',') || (!delimiter.isEmpty() && text.contains(delimiter));
    if (!touched)
        return text;
    // The delimiter is replaced before the commas: with ";" as delimiter, "Coca;Cola" becomes
    // "Coca Cola", and with a blank delimiter, "A B" becomes "A_B".
    const QChar blank = delimiter.contains(u' ') ? u'_' : u' ';
    QString out = text;
    if (!delimiter.isEmpty())
        out.replace(delimiter, blank);
    return out.replace(u',', blank);
}
