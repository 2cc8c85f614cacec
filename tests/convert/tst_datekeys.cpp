// The fast date reader and writer of the sort against the general date routines, in every output
// date format (and with Dutch month names where a format has names): the reader's key of any date
// it takes is the key Convert2YYYYMMDD gives, and it takes every date the program writes; the
// writer's date of any eight-digit key is what ConvertBack2DateFormat writes, within the length it
// announces.

#include "convert/Dates.h"
#include "support/Rng.h"

#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The days tried: the first and last day of every year from 1900 to 2099, the end of every
// February with its leap days, and days at random in between.
QList<QDate> Days(Rng& rng)
{
    QList<QDate> days;
    for (int year = 1900; year <= 2099; ++year) {
        days << QDate(year, 1, 1) << QDate(year, 12, 31) << QDate(year, 2, 28) << QDate(year, 3, 1);
        if (QDate::isLeapYear(year))
            days << QDate(year, 2, 29);
    }
    const QDate first(1900, 1, 1);
    const int span = int(first.daysTo(QDate(2099, 12, 31)));
    for (int k = 0; k < 400; ++k)
        days << first.addDays(rng.below(span + 1));
    return days;
}

QString Written(const QDate& day, const QString& format, const QString& taal)
{
    QString date;
    if (!ConvertDatum(u"YYYY-MM-DD"_s, format, day.toString(u"yyyy-MM-dd"), date, taal))
        qFatal("%s has no writing rule", qPrintable(format));
    return date;
}

// A date written with one-digit numbers where they would begin with 0 ("5/1/24" for
// "05/01/24"); empty for a format without separators, which has no room for that.
QString WithOneDigitNumbers(const QString& date, const QString& format)
{
    for (const QChar separator : u"/- .") {
        if (!format.contains(separator))
            continue;
        QStringList parts = date.split(separator);
        for (QString& part : parts) {
            if (part.size() == 2 && part.startsWith(u'0'))
                part.remove(0, 1);
        }
        return parts.join(separator);
    }
    return {};
}

// A date as hands, other programs or damage leave it.
QString Malformed(Rng& rng, QString date)
{
    const QString odd = u"0123456789/-. aAzZ\u00e9;"_s;
    const qsizetype at = rng.below(int(date.size()) + 1);
    switch (rng.below(10)) {
    case 0:
        return date.toLower();
    case 1:
        return date.toUpper();
    case 2:
        return at < date.size() ? date.remove(at, 1) : date.chopped(1);
    case 3:
        return date.insert(at, odd[rng.below(int(odd.size()))]);
    case 4:
        return at < date.size() ? date.replace(at, 1, odd[rng.below(int(odd.size()))]) : date + date;
    case 5:
        return date.replace(u"Mar"_s, u"Mrt"_s).replace(u"May"_s, u"MEI"_s).replace(u"Oct"_s, u"okt"_s) + u" "_s;
    case 6:
        return date.first(at);
    case 7:
        return u" "_s + date;
    case 8:
        return date.replace(u"19"_s, u"1"_s).replace(u"20"_s, u"020"_s);
    default:
        return rng.chance(50) ? u"N/A"_s : QString();
    }
}

// The fast reader's key of a date, empty when it declines the date.
QString FastKey(const DateKeyReader& reader, const QString& date)
{
    char16_t key[8];
    return reader.read(date, key) ? QString(reinterpret_cast<const QChar*>(key), 8) : QString();
}

// Eight-digit keys: those of the days tried, and keys whose month and day are out of range, as
// the reader leaves them from digits it takes without checking their range.
QStringList Keys(Rng& rng)
{
    QStringList keys;
    for (const QDate& day : Days(rng))
        keys << day.toString(u"yyyyMMdd");
    for (int k = 0; k < 300; ++k)
        keys << u"%1%2%3"_s.arg(1900 + rng.below(200))
                    .arg(rng.below(100), 2, 10, QChar(u'0'))
                    .arg(rng.below(100), 2, 10, QChar(u'0'));
    return keys;
}
}  // namespace

class tst_DateKeys : public QObject {
    Q_OBJECT
private slots:
    void readerKeysAsGeneral_data();
    void readerKeysAsGeneral();
    void writerWritesAsGeneral_data() { readerKeysAsGeneral_data(); }
    void writerWritesAsGeneral();
};

void tst_DateKeys::readerKeysAsGeneral_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("taal");
    QCOMPARE(OutputDateFormats().size(), qsizetype(23));
    for (const QString& format : OutputDateFormats()) {
        QTest::newRow(qPrintable(format)) << format << u"English"_s;
        if (format.contains(u"MMM"))
            QTest::addRow("%s Nederlands", qPrintable(format)) << format << u"Nederlands"_s;
    }
}

void tst_DateKeys::readerKeysAsGeneral()
{
    QFETCH(QString, format);
    QFETCH(QString, taal);
    const DateKeyReader reader(format);
    Rng rng{std::uint64_t(qHash(format + taal))};
    for (const QDate& day : Days(rng)) {
        const QString written = Written(day, format, taal);
        // The sort never falls back to the general routine for a date the program wrote.
        const QString key = FastKey(reader, written);
        QCOMPARE(written + u" keys as "_s + key,
                 written + u" keys as "_s + Convert2YYYYMMDD(written, format).trimmed());
        QStringList variants = {WithOneDigitNumbers(written, format)};
        for (int k = 0; k < 4; ++k)
            variants << Malformed(rng, written);
        for (const QString& variant : variants) {
            const QString fast = FastKey(reader, variant);
            if (!fast.isEmpty())
                QCOMPARE(variant + u" keys as "_s + fast,
                         variant + u" keys as "_s + Convert2YYYYMMDD(variant, format).trimmed());
        }
    }
}

void tst_DateKeys::writerWritesAsGeneral()
{
    QFETCH(QString, format);
    QFETCH(QString, taal);
    const DateKeyWriter writer(format, taal);
    Rng rng{std::uint64_t(qHash(format + taal))};
    for (const QString& key : Keys(rng)) {
        // Exactly as long as announced: a longer date trips the address sanitizer.
        std::vector<char16_t> date(size_t(writer.maxLength()));
        const qsizetype length = writer.write(QStringView(key).utf16(), date.data());
        QVERIFY(length <= writer.maxLength());
        QStringList lines = {u"X;"_s + key + u";1"_s};
        ConvertBack2DateFormat(lines, format, 1, u";"_s, taal);
        QCOMPARE(u"X;"_s + QStringView(date.data(), length).toString() + u";1"_s, lines.first());
    }
}

QTEST_GUILESS_MAIN(tst_DateKeys)
#include "tst_datekeys.moc"
