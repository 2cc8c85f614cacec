/*
 * Converts dates between format codes, to and from the eight-digit sort key "YYYYMMDD", and
 * between dates and day numbers. Layout turns a format code into a separator and lower-case
 * tokens. ReadDate fills DateParts from a date and WriteDate writes them back in another layout.
 * ConvertDatum and ConvertBack2DateFormat chain these two. Convert2YYYYMMDD keeps its layout in a
 * per-thread cache, while DateKeyReader and DateKeyWriter work out theirs once in the constructor
 * and then work on raw char16_t buffers. All month names come from the two fixed tables below, and
 * every user reads month m at offset (m - 1) * 4.
 */
#include "convert/Dates.h"

#include "convert/TextScan.h"

#include <QList>

#include <array>

namespace {
// Each name is three letters plus a comma, so month m starts at index (m - 1) * 4.
// ConvertMonthString2Int, MonthAbbreviation, MonthOfName and DateKeyWriter::write all depend on
// that stride.
const QString kEnglishMonths = QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec");
const QString kDutchMonths = QStringLiteral("Jan,Feb,Mrt,Apr,Mei,Jun,Jul,Aug,Sep,Okt,Nov,Dec");
// Layout tries these in this order and takes the first one that occurs, so "DD/MM/YY" splits on
// '/' and "DD MMM YYYY" splits on the space.
const QString kSeparators = QStringLiteral("/- .");

// Formats a date can be read from. Besides those written, the list keeps the older codes that
// settings files of earlier versions may still hold.
const QStringList& ReadableFormats()
{
    static const QStringList formats = [] {
        QStringList list = OutputDateFormats();
        list << QStringLiteral("YYYY MM DD") << QStringLiteral("MM DD YYYY") << QStringLiteral("DD MM YYYY")
             << QStringLiteral("MM DD YY") << QStringLiteral("YY/DD/MM");
        return list;
    }();
    return formats;
}

const QStringList& WritableFormats()
{
    static const QStringList formats = [] {
        QStringList list = OutputDateFormats();
        list << QStringLiteral("DD MM YYYY");
        return list;
    }();
    return formats;
}

// A format code as its separator (null for a compact code) and its tokens in lower case:
// "dd", "mm", "mmm", "yy", "yyyy".
struct DateLayout {
    QChar separator;
    QStringList tokens;
};

// With separatorMustRepeat a separator must occur at least twice. Otherwise a single occurrence is
// enough, and a code with one separator splits into two tokens. A code with no qualifying
// separator is cut into fixed-width tokens below.
DateLayout Layout(const QString& format, bool separatorMustRepeat)
{
    const QString lower = format.toLower();
    DateLayout layout;
    for (QChar sep : kSeparators) {
        if (lower.count(sep) >= (separatorMustRepeat ? 2 : 1)) {
            layout.separator = sep;
            layout.tokens = lower.split(sep);
            return layout;
        }
    }
    // Each compact token is two characters unless it begins "yyyy" (four) or "mmm" (three). For
    // example, "yyyymmdd" gives yyyy, mm, dd and "mmddyy" gives mm, dd, yy.
    for (qsizetype i = 0; i < lower.size();) {
        qsizetype len = 2;
        if (QStringView(lower).sliced(i).startsWith(u"yyyy"))
            len = 4;
        else if (QStringView(lower).sliced(i).startsWith(u"mmm"))
            len = 3;
        layout.tokens << lower.mid(i, len);
        i += len;
    }
    return layout;
}

// QChar::isDigit accepts any Unicode decimal digit, not just '0'-'9'. Empty text counts as not
// digits.
bool IsDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Numbers are written with at least two digits; a month name stays as it is.
QString TwoDigits(QStringView part)
{
    // "5" becomes "05", while "Mar", "12" and an empty part come back unchanged.
    if (part.size() == 1 && IsDigits(part))
        return u'0' + part.toString();
    return part.toString();
}

// The whole number a text begins with, 0 when it begins with none.
int LeadingNumber(QStringView text)
{
    text = text.trimmed();
    int value = 0;
    // At most nine digits are read, so the value stays below 10^9 and fits an int. "24x" gives 24,
    // and "x24" gives 0.
    for (qsizetype i = 0; i < text.size() && i < 9 && text[i].isDigit(); ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}

struct DateParts {
    QString day, month, yy, yyyy;
};

// Gives empty parts when the code is not readable or the date does not fit it. The caller then
// writes a date made of separators only.
DateParts ReadDate(const QString& format, const QString& date)
{
    DateParts parts;
    if (!ReadableFormats().contains(format))
        return parts;
    const DateLayout layout = Layout(format, false);
    QStringList values;
    if (!layout.separator.isNull()) {
        // Extra separators give extra values, which are ignored because the loop stops at the
        // token count.
        if (date.count(layout.separator) < 2)
            return parts;
        values = date.split(layout.separator);
    } else {
        // A compact date must have exactly the code's length: "YYYYMMDD" takes "20240105", while
        // "YYMMDD" takes only six characters.
        const qsizetype length = layout.tokens.contains(QStringLiteral("yyyy")) ? 8 : 6;
        if (date.size() != length)
            return parts;
        qsizetype pos = 0;
        for (const QString& token : layout.tokens) {
            values << date.mid(pos, token.size());
            pos += token.size();
        }
    }
    for (qsizetype k = 0; k < layout.tokens.size() && k < values.size(); ++k) {
        const QString& token = layout.tokens[k];
        if (token == u"dd") {
            parts.day = TwoDigits(values[k]);
        } else if (token.startsWith(u"mm")) {
            parts.month = TwoDigits(values[k]);
        } else if (token == u"yyyy") {
            parts.yyyy = values[k];
            parts.yy = parts.yyyy.right(2);
        } else if (token == u"yy") {
            parts.yy = TwoDigits(values[k]);
            // "79" becomes "2079" and "80" becomes "1980". Convert2YYYYMMDD and
            // DateKeyReader::read instead map 80 to 2080.
            if (IsDigits(parts.yy))
                parts.yyyy = (LeadingNumber(parts.yy) < 80 ? QStringLiteral("20") : QStringLiteral("19")) + parts.yy;
        }
    }
    return parts;
}

// A non-numeric month is kept as it is when a name is wanted or when it is empty; otherwise "Mrt"
// becomes "03". A number outside 1-12 stays as digits because MonthAbbreviation returns empty for
// it.
QString WriteMonth(const QString& month, bool asName, const QString& taal)
{
    if (!IsDigits(month))
        return asName || month.isEmpty() ? month : ConvertMonthString2Int(month);
    if (!asName)
        return month;
    const QString name = MonthAbbreviation(month.toInt(), taal);
    return name.isEmpty() ? month : name;
}

// Any token other than dd, mm, mmm and yyyy writes the two-digit year. With empty parts,
// "DD-MM-YYYY" gives "--".
QString WriteDate(const DateLayout& layout, const DateParts& parts, const QString& taal)
{
    QStringList out;
    for (const QString& token : layout.tokens) {
        if (token == u"dd")
            out << parts.day;
        else if (token == u"mm" || token == u"mmm")
            out << WriteMonth(parts.month, token == u"mmm", taal);
        else if (token == u"yyyy")
            out << parts.yyyy;
        else
            out << parts.yy;
    }
    // A compact layout has a null separator and is joined with nothing between the parts.
    return out.join(layout.separator.isNull() ? QString() : QString(layout.separator));
}
}  // namespace

const QStringList& OutputDateFormats()
{
    static const QStringList formats = {
        QStringLiteral("DD MMM YYYY"), QStringLiteral("DD MM YY"),   QStringLiteral("DDMMYYYY"),
        QStringLiteral("DD/MM/YY"),    QStringLiteral("DD/MM/YYYY"), QStringLiteral("DD/MMM/YYYY"),
        QStringLiteral("DD-MM-YY"),    QStringLiteral("DD-MM-YYYY"), QStringLiteral("DD-MMM-YYYY"),
        QStringLiteral("MMDDYY"),      QStringLiteral("MM/DD/YY"),   QStringLiteral("MM/DD/YYYY"),
        QStringLiteral("MM-DD-YYYY"),  QStringLiteral("MM-DD-YY"),   QStringLiteral("YYYYMMDD"),
        QStringLiteral("YYMMDD"),      QStringLiteral("YY/MM/DD"),   QStringLiteral("YYYY/MM/DD"),
        QStringLiteral("YYYY-MM-DD"),  QStringLiteral("YY.MM.DD"),   QStringLiteral("YYYY.MM.DD"),
        QStringLiteral("MM.DD.YYYY"),  QStringLiteral("DD.MM.YYYY")};
    return formats;
}

bool ConvertDatum(const QString& inFormat, const QString& outFormat, const QString& date, QString& result,
                  const QString& taal)
{
    if (date.isEmpty() || date.contains(u"N/A")) {
        result = date;
        return false;
    }
    const QString out = outFormat.toUpper();
    // The output code is upper-cased first, so it matches in any letter case.
    if (!WritableFormats().contains(out))
        return false;
    // Quotes are stripped and the input code upper-cased before reading. For example, "YYYY-MM-DD"
    // to "DD-MMM-YYYY" turns "2024-01-05" into parts 2024/24/01/05 and writes "05-Jan-2024", with
    // English names unless taal is "Nederlands".
    const DateParts parts = ReadDate(inFormat.toUpper(), QString(date).remove(u'"'));
    result = WriteDate(Layout(out, false), parts, taal);
    return true;
}

QString Convert2YYYYMMDD(QStringView date, const QString& format)
{
    if (date.contains(u"N/A"))
        return {};
    // Files are keyed line by line in one format: read the format once.
    thread_local QString lastFormat;
    thread_local DateLayout layout;
    // The layout is rebuilt only when the format differs from the previous call on this thread, or
    // on the first call, when the cached tokens are empty.
    if (format != lastFormat || layout.tokens.isEmpty()) {
        layout = Layout(format, true);
        lastFormat = format;
    }
    QList<QStringView> values;
    if (!layout.separator.isNull()) {
        if (date.contains(layout.separator))
            values = date.split(layout.separator);
    } else {
        qsizetype pos = 0;
        for (const QString& token : layout.tokens) {
            values << date.mid(pos, token.size());
            pos += token.size();
        }
    }
    QString day, month;
    int year = 0;
    // Only the first three tokens are used. The year goes through LeadingNumber, so trailing text
    // after its digits is dropped.
    for (qsizetype k = 0; k < 3 && k < layout.tokens.size() && k < values.size(); ++k) {
        const QString& token = layout.tokens[k];
        if (token == u"dd")
            day = values[k].trimmed().toString();
        else if (token == u"mm" || token == u"mmm")
            month = values[k].trimmed().toString();
        else if (token == u"yy" || token == u"yyyy")
            year = LeadingNumber(values[k]);
    }
    if (layout.tokens.contains(QStringLiteral("mmm")))
        month = ConvertMonthString2Int(month);
    // A one-digit month is padded and spaces are removed. An unknown month name has already become
    // "01".
    month = TwoDigits(month).remove(u' ');
    // Two-digit years get their century; four-digit years are keyed as they are.
    if (year <= 80)
        year += 2000;
    else if (year < 100)
        year += 1900;
    return QString::number(year) + month + TwoDigits(day);
}

void ConvertBack2DateFormat(QStringList& lines, const QString& format, int position, const QString& delimiter,
                            const QString& taal)
{
    const DateLayout layout = Layout(format, false);
    const bool keepSpaces = format.contains(u' ');
    for (QString& line : lines) {
        qsizetype start = 0, length = 0;
        // A line without the delimiter, a negative position, or FieldBounds returning false leaves
        // the line unchanged.
        if (!line.contains(delimiter) || position < 0 || !FieldBounds(line, position, delimiter, start, length))
            continue;
        // The trimmed field is read as a key: the first four characters are the year, characters
        // 4-5 the month and the last two the day. So "20240105" gives 2024/24/01/05.
        const QString key = QStringView(line).sliced(start, length).trimmed().toString();
        DateParts parts;
        parts.yyyy = key.left(4);
        parts.yy = parts.yyyy.right(2);
        parts.month = key.mid(4, 2);
        parts.day = key.right(2);
        QString date = WriteDate(layout, parts, taal);
        // For codes containing a space, doubled spaces collapse to one; for all other codes every
        // space is removed.
        if (keepSpaces)
            date.replace(QStringLiteral("  "), QStringLiteral(" "));
        else
            date.remove(u' ');
        // The field is replaced in place, using the start and length found before rewriting.
        line.replace(start, length, date);
    }
}

QString ConvertMonthString2Int(QStringView name)
{
    // The name is searched in the comma-joined list, English first. For example, "Mrt" is found
    // only in the Dutch list at index 8, and 8 / 4 + 1 = 3 gives "03".
    qsizetype pos = QStringView(kEnglishMonths).indexOf(name, 0, Qt::CaseInsensitive);
    if (pos < 0)
        pos = QStringView(kDutchMonths).indexOf(name, 0, Qt::CaseInsensitive);
    const int month = pos < 0 ? 1 : int(pos / 4 + 1);
    return TwoDigits(QString::number(month));
}

QString MonthAbbreviation(int month, const QString& taal)
{
    if (month < 1 || month > 12)
        return {};
    // Only the exact text "Nederlands" selects Dutch. Month 12 reads index 44, which is "Dec".
    const QString& list = taal == u"Nederlands" ? kDutchMonths : kEnglishMonths;
    return list.mid((month - 1) * 4, 3);
}

bool CountDelimters(QStringView text, QStringView search, int& count)
{
    // Always returns true. An empty search leaves the count at 0.
    count = 0;
    if (search.isEmpty())
        return true;
    // Restarting one character after each hit is what counts overlapping occurrences.
    for (qsizetype pos = text.indexOf(search); pos >= 0; pos = text.indexOf(search, pos + 1))
        ++count;
    return true;
}

namespace {
// Unlike IsDigits, only the ASCII digits '0'-'9' pass.
bool AsciiDigits(const char16_t* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < u'0' || p[i] > u'9')
            return false;
    }
    return true;
}

// Month 1-12 of a three-letter name in either list, any letter case; 0 for none.
int MonthOfName(const char16_t* p)
{
    const auto packed = [](const char16_t* c) {
        // ORing 0x20 lower-cases ASCII letters. Putting the three UTF-16 units into 16-bit slots
        // lets one integer compare match a name in any case.
        return quint64(c[0] | 0x20) | quint64(c[1] | 0x20) << 16 | quint64(c[2] | 0x20) << 32;
    };
    // English names first, then the Dutch ones, as ConvertMonthString2Int looks them up.
    static const std::array<quint64, 24> names = [&] {
        std::array<quint64, 24> list{};
        for (int m = 0; m < 12; ++m) {
            list[m] = packed(reinterpret_cast<const char16_t*>(kEnglishMonths.constData()) + m * 4);
            list[12 + m] = packed(reinterpret_cast<const char16_t*>(kDutchMonths.constData()) + m * 4);
        }
        return list;
    }();
    // Only called for ASCII letters, which setting bit 5 folds to lower case.
    const quint64 name = packed(p);
    // English entries come first, so a name shared by both lists gets its English index. k % 12 +
    // 1 then gives the month in either half.
    for (int k = 0; k < 24; ++k) {
        if (names[k] == name)
            return k % 12 + 1;
    }
    return 0;
}

bool AsciiLetters(const char16_t* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        // Only ASCII letters fold into 'a'-'z' under bit 5, which is the precondition MonthOfName
        // needs.
        const char16_t c = p[i] | 0x20;
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}
}  // namespace

DateKeyReader::DateKeyReader(const QString& format)
{
    // A separator must occur twice and there must be exactly three tokens. Anything else leaves
    // the reader unusable, so read returns false for every date.
    const DateLayout layout = Layout(format, true);
    if (layout.tokens.size() != 3)
        return;
    m_separator = layout.separator.unicode();
    int days = 0, months = 0, years = 0;
    for (int k = 0; k < 3; ++k) {
        const QString& token = layout.tokens[k];
        m_widths[k] = token.size();
        if (token == u"dd") {
            m_roles[k] = Day;
            ++days;
        } else if (token == u"mm" || token == u"mmm") {
            m_roles[k] = token.size() == 3 ? MonthName : Month;
            ++months;
        } else if (token == u"yy" || token == u"yyyy") {
            m_roles[k] = Year;
            ++years;
        } else {
            // An unknown token leaves m_usable false.
            return;
        }
    }
    // A compact format with month names has no fixed widths.
    const bool compactName =
        m_separator == 0 && (m_roles[0] == MonthName || m_roles[1] == MonthName || m_roles[2] == MonthName);
    // There must be exactly one day, one month and one year, as read fills each key slot once.
    m_usable = days == 1 && months == 1 && years == 1 && !compactName;
    // The fast path applies only to year, month and day in that order with widths 4, 2, 2.
    m_yearMonthDay = m_usable && m_roles[0] == Year && m_roles[1] == Month && m_roles[2] == Day && m_widths[0] == 4
                     && m_widths[1] == 2 && m_widths[2] == 2;
}

bool DateKeyReader::readYearMonthDay(const char16_t* p, qsizetype n, char16_t* key) const
{
    // A year from 1000 on, a two-digit month and day: the key is the date's own digits.
    const qsizetype month = m_separator ? 5 : 4;
    const qsizetype day = m_separator ? 8 : 6;
    // A separated date must be exactly ten characters with separators at 4 and 7. A compact one
    // needs at least eight, and the general routine also ignores anything past the eighth.
    if (m_separator ? n != 10 || p[4] != m_separator || p[7] != m_separator : n < 8)
        return false;
    // A leading zero is left to the general routine, which maps a year such as "0024" to 2024
    // instead of keeping "0024".
    if (p[0] == u'0' || !AsciiDigits(p, 4) || !AsciiDigits(p + month, 2) || !AsciiDigits(p + day, 2))
        return false;
    std::copy(p, p + 4, key);
    std::copy(p + month, p + month + 2, key + 4);
    std::copy(p + day, p + day + 2, key + 6);
    return true;
}

bool DateKeyReader::read(QStringView date, char16_t* key) const
{
    if (!m_usable)
        return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(date.data());
    const qsizetype n = date.size();
    if (m_yearMonthDay && readYearMonthDay(p, n, key))
        return true;
    const char16_t* part[3];
    qsizetype length[3];
    // The first two parts must each end at a separator. The third stops at the next separator or
    // at the end, and anything after it is ignored.
    if (m_separator) {
        qsizetype start = 0;
        for (int k = 0; k < 3; ++k) {
            qsizetype end = start;
            while (end < n && p[end] != m_separator)
                ++end;
            if (k < 2 && end >= n)
                return false;
            part[k] = p + start;
            length[k] = end - start;
            start = end + 1;
        }
    } else {
        qsizetype start = 0;
        for (int k = 0; k < 3; ++k) {
            part[k] = p + start;
            length[k] = m_widths[k];
            start += m_widths[k];
        }
        // The fixed widths must fit in the date, and extra trailing characters are ignored.
        if (start > n)
            return false;
    }
    char16_t month[2], day[2];
    int year = -1;
    for (int k = 0; k < 3; ++k) {
        const char16_t* v = part[k];
        const qsizetype len = length[k];
        switch (m_roles[k]) {
        case Day:
        case Month: {
            // A one- or two-digit number is padded, so "5" is written as "05".
            if (len < 1 || len > 2 || !AsciiDigits(v, len))
                return false;
            char16_t* to = m_roles[k] == Day ? day : month;
            to[0] = len == 1 ? u'0' : v[0];
            to[1] = v[len - 1];
            break;
        }
        case MonthName: {
            // A month name must be exactly three ASCII letters from either list.
            const int m = len == 3 && AsciiLetters(v, 3) ? MonthOfName(v) : 0;
            if (m == 0)
                return false;
            month[0] = char16_t(u'0' + m / 10);
            month[1] = char16_t(u'0' + m % 10);
            break;
        }
        case Year:
            if (len < 1 || len > 4 || !AsciiDigits(v, len))
                return false;
            year = 0;
            for (qsizetype i = 0; i < len; ++i)
                year = year * 10 + (v[i] - u'0');
            break;
        }
    }
    // This uses the same century rule as Convert2YYYYMMDD, so "1/5/24" and "20240105" give the
    // same key.
    if (year <= 80)
        year += 2000;
    else if (year < 100)
        year += 1900;
    // Years 100-999 as written cannot fill four key digits, so the date is declined.
    if (year < 1000)
        return false;
    key[0] = char16_t(u'0' + year / 1000);
    key[1] = char16_t(u'0' + year / 100 % 10);
    key[2] = char16_t(u'0' + year / 10 % 10);
    key[3] = char16_t(u'0' + year % 10);
    key[4] = month[0];
    key[5] = month[1];
    key[6] = day[0];
    key[7] = day[1];
    return true;
}

DateKeyWriter::DateKeyWriter(const QString& format, const QString& taal) : m_dutch(taal == u"Nederlands")
{
    const DateLayout layout = Layout(format, false);
    m_separator = layout.separator.unicode();
    for (const QString& token : layout.tokens) {
        // Any token not matched below, including "yy", writes the two-digit year.
        Part part = ShortYear;
        qsizetype width = 2;
        if (token == u"dd") {
            part = Day;
        } else if (token == u"mm") {
            part = Month;
        } else if (token == u"mmm") {
            part = MonthName;
            width = 3;
        } else if (token == u"yyyy") {
            part = FullYear;
            width = 4;
        }
        m_parts += QChar(char16_t(part));
        // A separator is counted for every token, one more than is written. For example,
        // "DD-MMM-YYYY" gives 12 for at most 11 characters.
        m_maxLength += width + (m_separator ? 1 : 0);
    }
}

qsizetype DateKeyWriter::write(const char16_t* key, char16_t* out) const
{
    // Names are read straight from the tables at offset (m - 1) * 4, as in MonthAbbreviation.
    const QString& names = m_dutch ? kDutchMonths : kEnglishMonths;
    char16_t* to = out;
    const auto copy = [&](const char16_t* from, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            *to++ = from[i];
    };
    for (qsizetype k = 0; k < m_parts.size(); ++k) {
        if (k > 0 && m_separator)
            *to++ = m_separator;
        switch (Part(m_parts[k].unicode())) {
        case Day:
            copy(key + 6, 2);
            break;
        case Month:
            copy(key + 4, 2);
            break;
        case MonthName: {
            // A month outside 1-12 writes its two key digits, as WriteMonth does for an unknown
            // number.
            const int m = (key[4] - u'0') * 10 + (key[5] - u'0');
            if (m >= 1 && m <= 12)
                copy(reinterpret_cast<const char16_t*>(names.constData()) + (m - 1) * 4, 3);
            else
                copy(key + 4, 2);
            break;
        }
        case FullYear:
            copy(key, 4);
            break;
        case ShortYear:
            copy(key + 2, 2);
            break;
        }
    }
    // This is the number of characters written, which is never more than maxLength().
    return to - out;
}

namespace {
const QDate& DayZero()
{
    // With this base, DayNumber of 1 January 1900 is 2.
    static const QDate dayZero(1899, 12, 30);
    return dayZero;
}
}  // namespace

qint32 DayNumber(const QDate& date)
{
    return static_cast<qint32>(DayZero().daysTo(date));
}

QDate DateOfNumber(qint32 number)
{
    return DayZero().addDays(number);
}

QDate DateSerial(int year, int month, int day)
{
    const QDate first(year, 1, 1);
    // Months are added before days. So DateSerial(2024, 2, 30) goes from 1 February plus 29 days
    // to 1 March 2024.
    return first.isValid() ? first.addMonths(month - 1).addDays(day - 1) : QDate();
}
