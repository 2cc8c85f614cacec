#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

// Quote dates travel as "YYYY-MM-DD"; output files use one of the date format codes the settings
// window offers ("DD-MMM-YYYY", "MM/DD/YY", "YYYYMMDD", ...). Sorting uses the key "YYYYMMDD".
// Month names (MMM) come from a fixed table of the interface language, never from the machine's
// locale, so a file does not change with the machine it was made on.

// The 23 output date formats, in the order the settings window offers them.
const QStringList& OutputDateFormats();

// Rewrites `date` from one format code to another. False, with the result untouched, when the
// output format has no writing rule; false, with the date itself as result, for an empty date or
// "N/A". A date that does not fit its format gives a result of separators only.
// Two-digit years below 80 are 20YY, others 19YY.
bool ConvertDatum(const QString& inFormat, const QString& outFormat, const QString& date, QString& result,
                  const QString& taal = {});

// The sort key "YYYYMMDD" of a date in the given format (any letter case); empty for "N/A".
// Two-digit years up to 80 are 20YY, from 81 19YY.
QString Convert2YYYYMMDD(QStringView date, const QString& format);

// Puts the date field (at `position`, fields split by `delimiter`) of each line back from its sort
// key into the output format.
void ConvertBack2DateFormat(QStringList& lines, const QString& format, int position, const QString& delimiter,
                            const QString& taal);

// "Mar" or "Mrt" -> "03"; a name in neither the English nor the Dutch list gives "01".
QString ConvertMonthString2Int(QStringView name);

// The abbreviated name of month 1-12 in the interface language ("Nederlands" or English).
QString MonthAbbreviation(int month, const QString& taal);

// Number of occurrences of `search` in `text`, overlapping ones included ("aa" in "aaaa": 3).
bool CountDelimters(QStringView text, QStringView search, int& count);

// Days since 30 December 1899: the numbers a run's date range is kept in.
qint32 DayNumber(const QDate& date);
QDate DateOfNumber(qint32 number);

// A date from year, month and day numbers where a month or day beyond its range carries over
// (month 13 is January of the next year, 32 January is 1 February). Invalid for year 0.
QDate DateSerial(int year, int month, int day);

// Sorting an output file keys every line's date and writes it back afterwards. These two do it for
// dates of the plain shape ("05-Jan-2024", "20240105", "1/5/24") without reading the format again
// or allocating per line. For anything else they decline, and the caller uses Convert2YYYYMMDD and
// ConvertBack2DateFormat, whose results these match character for character.
class DateKeyReader {
public:
    explicit DateKeyReader(const QString& format);

    // Writes the sort key of `date` to key[0..7] and returns true when the date is of the plain
    // shape and its key has eight digits; false otherwise.
    bool read(QStringView date, char16_t* key) const;

private:
    // The common layouts "yyyymmdd" and "yyyy-mm-dd" (any separator), read without the general
    // routine; false where that routine has to decide.
    bool readYearMonthDay(const char16_t* p, qsizetype n, char16_t* key) const;

    enum Role : quint8 { Day, Month, MonthName, Year };
    bool m_usable = false;
    bool m_yearMonthDay = false;
    char16_t m_separator = 0;  // 0 for a compact format
    Role m_roles[3] = {Day, Month, Year};
    qsizetype m_widths[3] = {0, 0, 0};  // compact formats only
};

class DateKeyWriter {
public:
    DateKeyWriter(const QString& format, const QString& taal);

    // The longest date written.
    qsizetype maxLength() const { return m_maxLength; }

    // Writes the date of an eight-digit key to `out` and returns its length.
    qsizetype write(const char16_t* key, char16_t* out) const;

private:
    enum Part : char16_t { Day, Month, MonthName, FullYear, ShortYear };
    QString m_parts;  // one Part per token of the format
    char16_t m_separator = 0;
    qsizetype m_maxLength = 0;
    bool m_dutch = false;
};
