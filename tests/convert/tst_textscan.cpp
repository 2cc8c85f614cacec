// The text scans of the hot loops against their plain versions, over generated texts: every length
// up to about a hundred characters at every alignment, what each scan looks for (and near misses
// of it) at every position, characters beyond ASCII, lone surrogates and mixed line ends. Built
// twice: as the program is, and with PG_TEXTSCAN_PORTABLE, which leaves the vector code out.

#include "convert/TextScan.h"
#include "support/Rng.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <vector>

using namespace Qt::StringLiterals;

#if defined(PG_TEXTSCAN_PORTABLE) && defined(PG_TEXTSCAN_SSE2)
#error "PG_TEXTSCAN_PORTABLE must leave the vector code out"
#endif

namespace {
// Where a scan starts, how far behind that an in-place copy writes, and which needle or
// replacement it takes.
struct Start {
    qsizetype from;
    qsizetype back;
    int choice;
};

// What a scan makes of the text p[0, n), as text; the text may be rewritten in place. `fast`
// chooses the scan the program uses or its plain version.
using Outcome = QString (*)(char16_t* p, qsizetype n, Start start, bool fast);

QString LineEnd(char16_t* p, qsizetype n, Start s, bool fast)
{
    return QString::number(fast ? FindLineEnd(p, s.from, n) : PlainScan::FindLineEnd(p, s.from, n));
}

QString LastLineEnd(char16_t* p, qsizetype n, Start s, bool fast)
{
    const qsizetype end = std::min(s.from, n);
    return QString::number(fast ? FindLastLineEnd(p, end) : PlainScan::FindLastLineEnd(p, end));
}

QString DoubleCrLf(char16_t* p, qsizetype n, Start s, bool fast)
{
    const QStringView text(p, n);
    return QString::number(fast ? IndexOfDoubleCrLf(text, s.from) : PlainScan::IndexOfDoubleCrLf(text, s.from));
}

QString Replaced(char16_t* p, qsizetype n, Start s, bool fast)
{
    const char16_t to = u";\t|\u00e9"[s.choice % 4];
    if (fast)
        ReplaceEach(p, n, u',', to);
    else
        PlainScan::ReplaceEach(p, n, u',', to);
    return QStringView(p, n).toString();
}

QString Commas(char16_t* p, qsizetype n, Start s, bool fast)
{
    QString positions;
    const auto note = [&](qsizetype at) { positions += QString::number(at) + u' '; };
    if (fast)
        ForEachOf(p, s.from, n, u',', note);
    else
        PlainScan::ForEachOf(p, s.from, n, u',', note);
    return positions;
}

QString Letter(char16_t* p, qsizetype n, Start, bool fast)
{
    const QStringView text(p, n);
    return QString::number(fast ? ContainsAtOrAbove<u'A'>(text) : PlainScan::ContainsAtOrAbove<u'A'>(text));
}

const QStringView kNeedles[] = {u"close", u"lose", u"c", u",date,open,", u"askprice", u"", u"\u00e9t"};

QString CaseFree(char16_t* p, qsizetype n, Start s, bool fast)
{
    const QStringView text(p, n);
    const QStringView needle = kNeedles[size_t(s.choice) % std::size(kNeedles)];
    return QString::number(fast ? ContainsCi(text, needle) : PlainScan::ContainsCi(text, needle));
}

QString DotsAsCommas(char16_t* p, qsizetype n, Start s, bool fast)
{
    const qsizetype to = s.from - s.back;
    const qsizetype copied = fast ? CopyDotsAsCommas(p, s.from, to, n) : PlainScan::CopyDotsAsCommas(p, s.from, to, n);
    return QString::number(copied) + u'|' + QStringView(p, n).toString();
}

QString TrimmedDecimals(char16_t* p, qsizetype n, Start s, bool fast)
{
    // The number from `from` on, into room of exactly two characters more than it, as the writers
    // of quote lines give it.
    const QStringView number(p + std::min(s.from, n), n - std::min(s.from, n));
    std::vector<char16_t> out(size_t(number.size() + 2));
    const char16_t* end =
        fast ? WriteTrimmedDecimals(out.data(), number) : PlainScan::WriteTrimmedDecimals(out.data(), number);
    return QStringView(out.data(), end - out.data()).toString();
}

// The characters from `from` on, copied `back` characters towards the start over themselves, as
// the in-place conversion copies them (`back` 0 copies them onto themselves, a `back` as long as
// them copies them clear of themselves).
QString Copied(char16_t* p, qsizetype n, Start s, bool fast)
{
    const qsizetype from = std::min(s.from, n);
    const qsizetype to = from - std::min(s.back, from);
    const char16_t* end = fast ? WriteChars(p + to, p + from, n - from) : std::copy(p + from, p + n, p + to);
    return QString::number(end - p) + u'|' + QStringView(p, n).toString();
}

// Every line with its fields (where each lies in the text) and whether it holds a character from
// 'A' up; the plain outcome puts together the scans that each give a part of it.
QString CsvLines(char16_t* p, qsizetype n, Start, bool fast)
{
    const QStringView text(p, n);
    QString out;
    const auto at = [&](QStringView part) { return u"%1+%2 "_s.arg(part.data() - text.data()).arg(part.size()); };
    const auto note = [&](QStringView line, const CsvFields& fields, bool high) {
        out += at(line) + QString::number(fields.count) + (high ? u"H:"_s : u":"_s);
        for (qsizetype k = 0; k < std::min(fields.count, CsvFields::kKept); ++k)
            out += at(fields.field[k]);
        out += u'\n';
    };
    if (fast)
        ForEachCsvLine(text, note);
    else
        ForEachLine(text, [&](QStringView line) { note(line, CsvFields(line), ContainsAtOrAbove<u'A'>(line)); });
    return out;
}

// One scan: what it looks for and near misses of it (each placed at every position of texts made
// of the background), and the background, characters it must pass over.
struct ScanCase {
    const char* name;
    Outcome outcome;
    QStringList patterns;
    QString background;
};

// Characters whose other byte is a CR, LF, comma, apostrophe, dot, 'P' or 'C' catch a comparison
// of bytes where characters were meant.
const ScanCase kCases[] = {
    {"FindLineEnd", &LineEnd, {u"\r"_s, u"\n"_s, u"\r\n"_s, u"\n\n\r"_s}, u"ab \t\v\f\u010d\u0d00\u020a\u0a00\u2028"_s},
    {"FindLastLineEnd",
     &LastLineEnd,
     {u"\r"_s, u"\n"_s, u"\r\n"_s, u"\n\n\r"_s},
     u"ab \t\v\f\u010d\u0d00\u020a\u0a00\u2028"_s},
    {"IndexOfDoubleCrLf",
     &DoubleCrLf,
     {u"\r\n\r\n"_s, u"\r\n\r"_s, u"\n\r\n"_s, u"\r\r\n\n"_s, u"\n\r\n\r\n"_s, u"\r\n\r\n\r\n"_s},
     u"\r\n\r\nab \u010d\u0a0d\u0d0a"_s},
    {"ReplaceEach", &Replaced, {u","_s, u",,"_s, u"\u012c"_s}, u"0123456789.;-\u2c00\u00e9"_s},
    {"ForEachOf", &Commas, {u","_s, u",,"_s, u"\u012c"_s}, u"0123456789.;-\u2c00\u00e9"_s},
    {"ContainsAtOrAbove",
     &Letter,
     {u"A"_s, u"z"_s, u"@"_s, u"\u00e9"_s, u"\U0001f600"_s, u"\uffff"_s},
     u"0123456789,.-+:;@\r\n "_s},
    {"ContainsCi",
     &CaseFree,
     {u"close"_s, u"CLOSE"_s, u"cLoSe"_s, u"clos"_s, u"losE"_s, u",DATE,open,"_s, u",date,ope"_s, u"ASKPRICE"_s,
      u"\u00c9T"_s, u"\u00e9t"_s},
     u"abdfgxyz,.0123 @[`{\u0143\u0163\u00e9"_s},
    {"CopyDotsAsCommas",
     &DotsAsCommas,
     {u"'"_s, u"P"_s, u"."_s, u"'.'"_s, u"PuntExtensie"_s, u"p"_s},
     u"0123456789,;-\r\n\u0127\u0150\u2e00\u5000"_s},
    {"ForEachCsvLine",
     &CsvLines,
     {u","_s, u",,"_s, u"\r\n"_s, u"\n"_s, u"\r"_s, u"A"_s, u"@"_s, u",\r\n,"_s},
     u"0123456789.-\u012c\u0d00\u00e9"_s},
    {"WriteChars", &Copied, {u"x"_s, u"\u0178"_s}, u"0123456789.,\r\n\u00e9"_s},
    {"WriteTrimmedDecimals",
     &TrimmedDecimals,
     {u"."_s, u"0"_s, u".0"_s, u"00"_s, u".."_s, u"0.0"_s},
     u"1234567890-e\u0130\u3000"_s},
};

// What random texts are made of besides a case's own characters.
const QString kFillers = u"0123456789,.;-\r\n \u00e9\u20ac\U0001f600"_s;

QString RandomText(Rng& rng, const QString& from, qsizetype length)
{
    QString text;
    for (qsizetype k = 0; k < length; ++k)
        text += from[rng.below(int(from.size()))];
    return text;
}

// Calls check(text) for every text a case is tried on.
void ForEachSample(const ScanCase& scan, Rng& rng, const std::function<void(const QString&)>& check)
{
    for (qsizetype length = 0; length <= 72; ++length) {
        for (const QString& pattern : scan.patterns) {
            for (qsizetype at = 0; at + pattern.size() <= length; ++at)
                check(RandomText(rng, scan.background, length).replace(at, pattern.size(), pattern));
        }
    }
    // Mixes of everything, sparse and dense.
    const QString all = scan.background + kFillers;
    for (int k = 0; k < 3000; ++k) {
        const int density = std::array{3, 20, 60}[k % 3];
        const qsizetype length = rng.below(101);
        QString text;
        while (text.size() < length)
            text += rng.chance(density) ? scan.patterns[rng.below(int(scan.patterns.size()))]
                                        : QString(all[rng.below(int(all.size()))]);
        check(text.first(length));
    }
}

QString Escaped(QStringView text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7f ? QString(c)
                                                         : u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
    return out;
}

// The scan's outcome on the text placed `offset` characters into a buffer exactly as long as
// needed, so that a read beyond the end trips the address sanitizer.
QString OutcomeAt(Outcome outcome, QStringView text, qsizetype offset, Start start, bool fast)
{
    std::vector<char16_t> buffer(size_t(offset + text.size()));
    std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin() + offset);
    return outcome(buffer.data() + offset, text.size(), start, fast);
}
}  // namespace

class tst_TextScan : public QObject {
    Q_OBJECT
private slots:
    void fastAgreesWithPlain_data();
    void fastAgreesWithPlain();
    void knownAnswers_data();
    void knownAnswers();
};

void tst_TextScan::fastAgreesWithPlain_data()
{
    QTest::addColumn<int>("scan");
    for (int k = 0; k < int(std::size(kCases)); ++k)
        QTest::newRow(kCases[k].name) << k;
}

void tst_TextScan::fastAgreesWithPlain()
{
    QFETCH(int, scan);
    const ScanCase& c = kCases[scan];
    Rng rng{std::uint64_t(scan) + 1};
    QString failure;
    qsizetype texts = 0;
    ForEachSample(c, rng, [&](const QString& text) {
        ++texts;
        const qsizetype from = rng.below(int(text.size()) + 2);
        const Start start{from, rng.below(int(from) + 1), rng.below(1000)};
        // Every alignment of the text against the processor's sixteen-byte loads.
        for (qsizetype offset = 0; offset < 8 && failure.isEmpty(); ++offset) {
            const QString fast = OutcomeAt(c.outcome, text, offset, start, true);
            const QString plain = OutcomeAt(c.outcome, text, offset, start, false);
            if (fast != plain)
                failure = u"text \"%1\" at offset %2, from %3, back %4, choice %5: fast \"%6\", plain \"%7\""_s.arg(
                    Escaped(text), QString::number(offset), QString::number(start.from), QString::number(start.back),
                    QString::number(start.choice), Escaped(fast), Escaped(plain));
        }
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(texts > 5000);
}

void tst_TextScan::knownAnswers_data()
{
    // The plain versions themselves, which are also the portable path, on texts worked out by hand;
    // with choice 0, ReplaceEach writes ';' and ContainsCi looks for "close".
    QTest::addColumn<int>("scan");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("back");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const char* scan, const QString& text, int from, int back,
                        const QString& expected) {
        const auto named = [&](const ScanCase& c) { return qstrcmp(c.name, scan) == 0; };
        const int index = int(std::find_if(std::begin(kCases), std::end(kCases), named) - std::begin(kCases));
        QTest::newRow(name) << index << text << from << back << expected;
    };
    row("line end in the second eight", "FindLineEnd", u"abcdefghij\r\n"_s, 0, 0, u"10"_s);
    row("line end after the start", "FindLineEnd", u"ab\ncdefghijk\r"_s, 3, 0, u"12"_s);
    row("no line end", "FindLineEnd", u"abcdefghijklmnop"_s, 0, 0, u"16"_s);
    row("last line end in the first eight", "FindLastLineEnd", u"ab\ncdefghijklm"_s, 14, 0, u"2"_s);
    row("last line end before the end given", "FindLastLineEnd", u"a\rbcdefghij\nk"_s, 11, 0, u"1"_s);
    row("no line end", "FindLastLineEnd", u"abcdefghijklmnop"_s, 16, 0, u"-1"_s);
    row("double CR LF", "IndexOfDoubleCrLf", u"a\r\n\r\nb\r\n\r\n"_s, 0, 0, u"1"_s);
    row("double CR LF after the start", "IndexOfDoubleCrLf", u"a\r\n\r\nb\r\n\r\n"_s, 2, 0, u"6"_s);
    row("only near misses of CR LF CR LF", "IndexOfDoubleCrLf", u"\r\n\r\r\n\n\r\n"_s, 0, 0, u"-1"_s);
    row("commas replaced", "ReplaceEach", u"1,2,3,4,5,6,7,8,9"_s, 0, 0, u"1;2;3;4;5;6;7;8;9"_s);
    row("comma positions", "ForEachOf", u"a,b,,cdefghij,k"_s, 0, 0, u"1 3 4 13 "_s);
    row("quote line has no letter", "ContainsAtOrAbove", u"2024-01-05,187.5,-2,75080650"_s, 0, 0, u"0"_s);
    row("null is a letter", "ContainsAtOrAbove", u"2024-01-05,187.5,null"_s, 0, 0, u"1"_s);
    row("needle in capitals", "ContainsCi", u"Date,Open,High,Low,CLOSE"_s, 0, 0, u"1"_s);
    row("needle cut short", "ContainsCi", u"Date,Open,High,Low,Clos"_s, 0, 0, u"0"_s);
    row("dots up to an apostrophe", "CopyDotsAsCommas", u"1.5,2.25'.'x"_s, 0, 0, u"8|1,5,2,25'.'x"_s);
    row("dots copied back", "CopyDotsAsCommas", u"abc1.5,2.50P."_s, 3, 2, u"8|a1,5,2,5050P."_s);
    row("fields of each line", "ForEachCsvLine", u"a,,b\r\n\r\n1,2"_s, 0, 0,
        u"0+4 3H:0+1 2+0 3+1 \n8+3 2:8+1 10+1 \n"_s);
    row("trailing zeros trimmed", "WriteTrimmedDecimals", u"186.103742214000"_s, 0, 0, u"186.103742214"_s);
    row("two decimals at least", "WriteTrimmedDecimals", u"x186.1000000"_s, 1, 0, u"186.10"_s);
    row("only zeros after the point", "WriteTrimmedDecimals", u"75080650.0000"_s, 0, 0, u"75080650.00"_s);
    row("a second point ends the fraction", "WriteTrimmedDecimals", u"1.2500.0100"_s, 0, 0, u"1.25.0100"_s);
    row("no point", "WriteTrimmedDecimals", u"75080650"_s, 0, 0, u"75080650"_s);
}

void tst_TextScan::knownAnswers()
{
    QFETCH(int, scan);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, back);
    QFETCH(QString, expected);
    QVERIFY2(scan < int(std::size(kCases)), "no scan of that name");
    const Start start{from, back, 0};
    QCOMPARE(OutcomeAt(kCases[scan].outcome, text, 0, start, false), expected);
    QCOMPARE(OutcomeAt(kCases[scan].outcome, text, 3, start, true), expected);
}

QTEST_GUILESS_MAIN(tst_TextScan)
#include "tst_textscan.moc"
