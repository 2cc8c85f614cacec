#pragma once

#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Small scanning helpers for the hot loops of conversion and output, which handle millions of
// lines: no allocation per line, and ASCII-only case folding (the provider texts searched are ASCII).
//
// Where the processor has SSE2, the scans take eight characters at a time and leave what is left
// to their plain versions in PlainScan, which go character by character. Elsewhere the plain
// versions are the whole scan, and the tests hold the vector code to them.
// PG_TEXTSCAN_PORTABLE leaves the vector code out, so that the portable path is built and tested
// on this machine too (switching SSE2 off with a compiler flag would change how the Qt headers
// pass doubles on x86-64). Each build lives in an inline namespace of its own, so that a program
// holding both never mixes up their inline functions.
#if defined(__SSE2__) && !defined(PG_TEXTSCAN_PORTABLE)
#define PG_TEXTSCAN_SSE2
#define PG_TEXTSCAN_BUILD TextScanSse2
#include <emmintrin.h>
#else
#define PG_TEXTSCAN_BUILD TextScanPortable
#endif

inline namespace PG_TEXTSCAN_BUILD {

namespace PlainScan {
// Position of the first CR or LF at or after `from`, or `n` (`from` when that lies beyond `n`).
inline qsizetype FindLineEnd(const char16_t* p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
    while (i < n && p[i] != u'\r' && p[i] != u'\n')
        ++i;
    return i;
}

// Position of the last CR or LF before `end`, or -1.
inline qsizetype FindLastLineEnd(const char16_t* p, qsizetype end)
{
    qsizetype i = end;
    while (i > 0 && p[i - 1] != u'\r' && p[i - 1] != u'\n')
        --i;
    return i - 1;
}

// Position of the first CR LF CR LF at or after `from`, or -1.
inline qsizetype IndexOfDoubleCrLf(QStringView text, qsizetype from)
{
    const char16_t* p = text.utf16();
    for (qsizetype i = from; i + 3 < text.size(); ++i) {
        if (p[i] == u'\r' && p[i + 1] == u'\n' && p[i + 2] == u'\r' && p[i + 3] == u'\n')
            return i;
    }
    return -1;
}

// Every `from` in p[0, n) becomes `to`.
inline void ReplaceEach(char16_t* p, qsizetype n, char16_t from, char16_t to)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == from)
            p[i] = to;
    }
}

// Calls f(position) for every `c` in p[from, n), in order.
template <class F> void ForEachOf(const char16_t* p, qsizetype from, qsizetype n, char16_t c, F&& f)
{
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] == c)
            f(i);
    }
}

// True when the text holds a character at or above `Least`.
template <char16_t Least> bool ContainsAtOrAbove(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= Least)
            return true;
    }
    return false;
}

// ASCII capitals become small letters; everything else stays as it is.
constexpr char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// True when the characters at `h` begin with `lowerNeedle` (given in lower case) in any letter
// case; `h` holds at least as many characters as the needle.
inline bool StartsWithCi(const char16_t* h, QStringView lowerNeedle)
{
    for (qsizetype k = 0; k < lowerNeedle.size(); ++k) {
        if (FoldAscii(h[k]) != lowerNeedle[k].unicode())
            return false;
    }
    return true;
}

// True when `hay` contains `lowerNeedle` (given in lower case) in any letter case.
inline bool ContainsCi(QStringView hay, QStringView lowerNeedle)
{
    for (qsizetype i = 0; i + lowerNeedle.size() <= hay.size(); ++i) {
        if (StartsWithCi(hay.utf16() + i, lowerNeedle))
            return true;
    }
    return false;
}

// Copies p[from, n) to p[to, ...) (to <= from) with every '.' written ',', up to the first
// apostrophe or 'P', which is left where it is; returns how many characters were copied.
inline qsizetype CopyDotsAsCommas(char16_t* p, qsizetype from, qsizetype to, qsizetype n)
{
    qsizetype k = 0;
    for (; from + k < n && p[from + k] != u'\'' && p[from + k] != u'P'; ++k)
        p[to + k] = p[from + k] == u'.' ? u',' : p[from + k];
    return k;
}

// The number with its decimals trimmed as AppendTrimmedDecimals does: at most two characters
// longer than the number.
inline char16_t* WriteTrimmedDecimals(char16_t* out, QStringView number)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(number.data());
    const qsizetype n = number.size();
    qsizetype i = 0;
    while (i < n && p[i] != u'.')
        *out++ = p[i++];
    if (i == n)
        return out;
    *out++ = p[i++];
    // Only the part between the first and a possible second point is trimmed: copied as it is
    // read, then cut back to its last digit other than 0.
    char16_t* const fraction = out;
    char16_t* kept = out;
    while (i < n && p[i] != u'.') {
        const char16_t c = p[i++];
        *out++ = c;
        if (c != u'0')
            kept = out;
    }
    out = kept;
    if (kept == fraction) {
        *out++ = u'0';
        *out++ = u'0';
    } else if (kept - fraction == 1) {
        *out++ = u'0';
    }
    while (i < n)
        *out++ = p[i++];
    return out;
}
}  // namespace PlainScan

#if defined(PG_TEXTSCAN_SSE2)
// Eight characters in one register; a comparison sets two bits of its mask per matching character.
namespace Sse2 {
inline __m128i Load(const char16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(char16_t* p, __m128i chunk)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), chunk);
}

inline __m128i Equal(__m128i chunk, char16_t c)
{
    return _mm_cmpeq_epi16(chunk, _mm_set1_epi16(short(c)));
}

inline unsigned Mask(__m128i lanes)
{
    return unsigned(_mm_movemask_epi8(lanes));
}

// The character of the first match in a mask, and the mask without it.
inline qsizetype FirstLane(unsigned mask)
{
    return std::countr_zero(mask) / 2;
}

inline unsigned WithoutFirstLane(unsigned mask)
{
    mask &= mask - 1;
    return mask & (mask - 1);
}

// The lanes holding a CR or an LF.
inline unsigned LineEnds(__m128i chunk)
{
    return Mask(_mm_or_si128(Equal(chunk, u'\r'), Equal(chunk, u'\n')));
}

// The lanes holding a character from `least` up: that minus least - 1, saturated at 0, is 0 for
// everything below it.
inline unsigned AtOrAbove(__m128i chunk, char16_t least)
{
    return Mask(_mm_cmpeq_epi16(_mm_subs_epu16(chunk, _mm_set1_epi16(short(least - 1))), _mm_setzero_si128())) ^ 0xFFFF;
}

// The chunk with `with` in the lanes that `hit` marks.
inline __m128i Replaced(__m128i chunk, __m128i hit, __m128i with)
{
    return _mm_or_si128(_mm_andnot_si128(hit, chunk), _mm_and_si128(hit, with));
}
}  // namespace Sse2
#endif

// The scans the hot loops use; each does what its plain version does.

inline qsizetype FindLineEnd(const char16_t* p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(PG_TEXTSCAN_SSE2)
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = Sse2::Load(p + i);
        if (const unsigned mask = Sse2::LineEnds(chunk))
            return i + Sse2::FirstLane(mask);
    }
#endif
    return PlainScan::FindLineEnd(p, i, n);
}

inline qsizetype FindLastLineEnd(const char16_t* p, qsizetype end)
{
    qsizetype i = end;
#if defined(PG_TEXTSCAN_SSE2)
    for (; i >= 8; i -= 8) {
        const __m128i chunk = Sse2::Load(p + i - 8);
        if (const unsigned mask = Sse2::LineEnds(chunk))
            return i - 8 + (31 - std::countl_zero(mask)) / 2;
    }
#endif
    return PlainScan::FindLastLineEnd(p, i);
}

// Calls f(line) for every non-empty line of a text, whatever its line ends: a run of CR and LF
// characters ends a line, so the lines are those Unix2DOS would leave.
template <class F> void ForEachLine(QStringView text, F&& f)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (p[i] == u'\r' || p[i] == u'\n'))
            ++i;
        if (i >= n)
            return;
        const qsizetype end = FindLineEnd(p, i, n);
        f(text.sliced(i, end - i));
        i = end;
    }
}

inline qsizetype IndexOfDoubleCrLf(QStringView text, qsizetype from)
{
    qsizetype i = from;
#if defined(PG_TEXTSCAN_SSE2)
    // Eight places at a time where an LF is followed by a CR, the middle of any CR LF CR LF;
    // ordinary lines have none, so the few found are checked one by one.
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (; i + 9 <= n; i += 8) {
        unsigned mask =
            Sse2::Mask(_mm_and_si128(Sse2::Equal(Sse2::Load(p + i), u'\n'), Sse2::Equal(Sse2::Load(p + i + 1), u'\r')));
        for (; mask != 0; mask = Sse2::WithoutFirstLane(mask)) {
            const qsizetype middle = i + Sse2::FirstLane(mask);
            if (middle > from && middle + 2 < n && p[middle - 1] == u'\r' && p[middle + 2] == u'\n')
                return middle - 1;
        }
    }
    // The rest one by one, from a match whose middle would be the first place not looked at.
    i = std::max(from, i - 1);
#endif
    return PlainScan::IndexOfDoubleCrLf(text, i);
}

inline void ReplaceEach(char16_t* p, qsizetype n, char16_t from, char16_t to)
{
    qsizetype i = 0;
#if defined(PG_TEXTSCAN_SSE2)
    const __m128i with = _mm_set1_epi16(short(to));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = Sse2::Load(p + i);
        const __m128i hit = Sse2::Equal(chunk, from);
        if (Sse2::Mask(hit) != 0)
            Sse2::Store(p + i, Sse2::Replaced(chunk, hit, with));
    }
#endif
    PlainScan::ReplaceEach(p + i, n - i, from, to);
}

template <class F> void ForEachOf(const char16_t* p, qsizetype from, qsizetype n, char16_t c, F&& f)
{
    qsizetype i = from;
#if defined(PG_TEXTSCAN_SSE2)
    for (; i + 8 <= n; i += 8) {
        for (unsigned mask = Sse2::Mask(Sse2::Equal(Sse2::Load(p + i), c)); mask != 0;
             mask = Sse2::WithoutFirstLane(mask))
            f(i + Sse2::FirstLane(mask));
    }
#endif
    PlainScan::ForEachOf(p, i, n, c, f);
}

template <char16_t Least> bool ContainsAtOrAbove(QStringView text)
{
    static_assert(Least > 0, "nothing is below 0");
    qsizetype i = 0;
#if defined(PG_TEXTSCAN_SSE2)
    for (; i + 8 <= text.size(); i += 8) {
        if (Sse2::AtOrAbove(Sse2::Load(text.utf16() + i), Least) != 0)
            return true;
    }
#endif
    return PlainScan::ContainsAtOrAbove<Least>(text.sliced(i));
}

inline bool ContainsCi(QStringView hay, QStringView lowerNeedle)
{
    qsizetype i = 0;
#if defined(PG_TEXTSCAN_SSE2)
    // A cheap first test for the needle's first character: for a letter, setting bit 5 folds
    // exactly its capital onto it; anything else only matches itself. A capital never matches,
    // as nothing folds to one.
    const qsizetype m = lowerNeedle.size();
    const char16_t first = m > 0 ? lowerNeedle[0].unicode() : u'A';
    const bool letter = first >= u'a' && first <= u'z';
    if (letter || first < u'A' || first > u'Z') {
        const char16_t* h = hay.utf16();
        const qsizetype last = hay.size() - m;  // the last place a match can begin
        const __m128i bit5 = _mm_set1_epi16(letter ? 0x20 : 0);
        for (; i + 8 <= hay.size(); i += 8) {
            const __m128i chunk = _mm_or_si128(Sse2::Load(h + i), bit5);
            for (unsigned mask = Sse2::Mask(Sse2::Equal(chunk, first)); mask != 0;
                 mask = Sse2::WithoutFirstLane(mask)) {
                const qsizetype at = i + Sse2::FirstLane(mask);
                if (at <= last && PlainScan::StartsWithCi(h + at, lowerNeedle))
                    return true;
            }
        }
    }
#endif
    return PlainScan::ContainsCi(hay.sliced(i), lowerNeedle);
}

inline qsizetype CopyDotsAsCommas(char16_t* p, qsizetype from, qsizetype to, qsizetype n)
{
    qsizetype k = 0;
#if defined(PG_TEXTSCAN_SSE2)
    const __m128i comma = _mm_set1_epi16(u',');
    for (; from + k + 8 <= n; k += 8) {
        const __m128i chunk = Sse2::Load(p + from + k);
        if (Sse2::Mask(_mm_or_si128(Sse2::Equal(chunk, u'\''), Sse2::Equal(chunk, u'P'))) != 0)
            break;
        Sse2::Store(p + to + k, Sse2::Replaced(chunk, Sse2::Equal(chunk, u'.'), comma));
    }
#endif
    return k + PlainScan::CopyDotsAsCommas(p, from + k, to + k, n);
}

// The first fields of a comma-separated line, without allocating; `count` is the number of
// fields the line has, also beyond those kept.
struct CsvFields {
    static constexpr qsizetype kKept = 24;
    // Only the first `count` (at most kKept) are set: a line is split for every quote, and
    // clearing all the others first took longer than finding the commas.
    struct Fields {
        struct Span {
            const char16_t* data;
            qsizetype size;
        };
        std::array<Span, kKept> span;
        QStringView operator[](qsizetype k) const { return QStringView(span[size_t(k)].data, span[size_t(k)].size); }
    };
    Fields field;
    qsizetype count = 0;

    CsvFields() = default;
    explicit CsvFields(QStringView line)
    {
        const char16_t* p = line.utf16();
        const char16_t* start = p;
        // Provider lines run to a hundred and more characters: the commas are found eight at a time
        // where the processor allows.
        ForEachOf(p, 0, line.size(), u',', [&](qsizetype at) {
            add(start, p + at);
            start = p + at + 1;
        });
        add(start, p + line.size());
    }

    // The next field: the characters [from, to).
    void add(const char16_t* from, const char16_t* to)
    {
        if (count < kKept)
            field.span[size_t(count)] = {from, to - from};
        ++count;
    }
};

// Calls f(line, fields, high) for every line ForEachLine gives, with the line's CsvFields and
// whether it holds a character from 'A' up (ContainsAtOrAbove<u'A'>): what the converters ask of
// each line, found in one pass over it.
template <class F> void ForEachCsvLine(QStringView text, F&& f)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && (p[i] == u'\r' || p[i] == u'\n'))
            ++i;
        if (i >= n)
            return;
        const qsizetype start = i;
        CsvFields fields;
        const char16_t* fieldStart = p + i;
        bool high = false;
        qsizetype end = -1;
#if defined(PG_TEXTSCAN_SSE2)
        for (; end < 0 && i + 8 <= n; i += 8) {
            const __m128i chunk = Sse2::Load(p + i);
            unsigned commas = Sse2::Mask(Sse2::Equal(chunk, u','));
            unsigned highs = Sse2::AtOrAbove(chunk, u'A');
            if (const unsigned ends = Sse2::LineEnds(chunk)) {
                const qsizetype lane = Sse2::FirstLane(ends);
                const unsigned before = (1u << (2 * lane)) - 1;
                commas &= before;
                highs &= before;
                end = i + lane;
            }
            high = high || highs != 0;
            for (; commas != 0; commas = Sse2::WithoutFirstLane(commas)) {
                const char16_t* comma = p + i + Sse2::FirstLane(commas);
                fields.add(fieldStart, comma);
                fieldStart = comma + 1;
            }
        }
#endif
        if (end < 0) {
            for (; i < n && p[i] != u'\r' && p[i] != u'\n'; ++i) {
                high = high || p[i] >= u'A';
                if (p[i] == u',') {
                    fields.add(fieldStart, p + i);
                    fieldStart = p + i + 1;
                }
            }
            end = i;
        }
        fields.add(fieldStart, p + end);
        i = end;
        f(text.sliced(start, end - start), fields, high);
    }
}

// Writers for lines built in place (see BlockAssembler::beginData): each writes at `out` and
// returns the end of what it wrote.
//
// WriteChars copies `n` characters to `out`, which may overlap them; with `n` 0 nothing is read, so
// an empty field may point nowhere. The fields of quote lines are a few to sixteen characters:
// those are copied as two pieces of a fixed size that overlap when shorter, both read before
// either is written, which the compiler turns into a few register moves instead of a call to
// memmove (millions of fields a run).
namespace Copy {
struct EightChars {
    std::uint64_t halves[2];
};

// The first and the last sizeof(Piece) bytes of n characters, n being at least that many bytes.
template <class Piece> void FirstAndLast(char16_t* out, const char16_t* from, qsizetype n)
{
    constexpr qsizetype chars = sizeof(Piece) / sizeof(char16_t);
    Piece first, last;
    std::memcpy(&first, from, sizeof(Piece));
    std::memcpy(&last, from + n - chars, sizeof(Piece));
    std::memcpy(out, &first, sizeof(Piece));
    std::memcpy(out + n - chars, &last, sizeof(Piece));
}
}  // namespace Copy

inline char16_t* WriteChars(char16_t* out, const char16_t* from, qsizetype n)
{
    if (n >= 8 && n <= 16)
        Copy::FirstAndLast<Copy::EightChars>(out, from, n);
    else if (n >= 4 && n < 8)
        Copy::FirstAndLast<std::uint64_t>(out, from, n);
    else if (n >= 2 && n < 4)
        Copy::FirstAndLast<std::uint32_t>(out, from, n);
    else if (n == 1)
        *out = *from;
    else if (n > 16)
        std::memmove(out, from, size_t(n) * sizeof(char16_t));
    return out + n;
}

inline char16_t* WriteText(char16_t* out, QStringView text)
{
    return WriteChars(out, reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// WriteTrimmedDecimals writes no further than `out` plus the number's length plus two, and what it
// leaves behind its end within that is of no account.
inline char16_t* WriteTrimmedDecimals(char16_t* out, QStringView number)
{
#if defined(PG_TEXTSCAN_SSE2)
    // Prices of eight to sixteen characters (most are) are copied in two registers, which overlap
    // when shorter; the points and the digits other than 0 are then found in their masks, two bits
    // a character.
    const char16_t* p = number.utf16();
    const qsizetype n = number.size();
    if (n >= 8 && n <= 16) {
        const __m128i head = Sse2::Load(p);
        const __m128i tail = Sse2::Load(p + n - 8);
        Sse2::Store(out, head);
        Sse2::Store(out + n - 8, tail);
        const int shift = int(2 * (n - 8));
        const auto both = [&](char16_t c) {
            return std::uint32_t(Sse2::Mask(Sse2::Equal(head, c)))
                   | (std::uint32_t(Sse2::Mask(Sse2::Equal(tail, c))) << shift);
        };
        std::uint32_t points = both(u'.');
        if (points == 0)
            return out + n;
        const qsizetype point = Sse2::FirstLane(points);
        points = Sse2::WithoutFirstLane(points);
        const qsizetype second = points == 0 ? n : Sse2::FirstLane(points);
        // The fraction's characters, point + 1 up to the second point, that are not 0.
        const auto below = [](qsizetype lane) { return std::uint32_t((std::uint64_t(1) << (2 * lane)) - 1); };
        const std::uint32_t lanes = below(second) & ~below(point + 1);
        const std::uint32_t digits = ~both(u'0') & lanes;
        const qsizetype kept = digits == 0 ? 0 : (31 - std::countl_zero(digits)) / 2 - point;
        char16_t* end = out + point + 1 + kept;
        // A fraction keeps two characters at least: "5." becomes "5.00", "5.1" becomes "5.10".
        for (qsizetype k = kept; k < 2; ++k)
            *end++ = u'0';
        // A second point and what follows it stay as they are.
        for (qsizetype k = second; k < n; ++k)
            *end++ = p[k];
        return end;
    }
#endif
    return PlainScan::WriteTrimmedDecimals(out, number);
}

// Start and length of field `position` of a line split at `delimiter`; false when the line has
// fewer fields.
inline bool FieldBounds(QStringView line, qsizetype position, QStringView delimiter, qsizetype& start,
                        qsizetype& length)
{
    start = 0;
    if (delimiter.size() == 1) {
        // One character: a plain scan, far cheaper than a substring search on short lines.
        const char16_t d = delimiter[0].unicode();
        const char16_t* p = reinterpret_cast<const char16_t*>(line.data());
        const qsizetype n = line.size();
        for (qsizetype k = 0; k < position; ++k) {
            while (start < n && p[start] != d)
                ++start;
            if (start >= n)
                return false;
            ++start;
        }
        qsizetype end = start;
        while (end < n && p[end] != d)
            ++end;
        length = end - start;
        return true;
    }
    for (qsizetype k = 0; k < position; ++k) {
        const qsizetype at = line.indexOf(delimiter, start);
        if (at < 0)
            return false;
        start = at + delimiter.size();
    }
    const qsizetype end = line.indexOf(delimiter, start);
    length = (end < 0 ? line.size() : end) - start;
    return true;
}
}  // namespace PG_TEXTSCAN_BUILD
