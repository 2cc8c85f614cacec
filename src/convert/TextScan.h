#pragma once

#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Small scanning helpers for the conversion's hot loops, which handle millions of lines: no
// allocation per line, and ASCII-only case folding (the provider texts searched are ASCII).

// Position of the first CR or LF at or after `from`, or `n`.
inline qsizetype FindLineEnd(const char16_t* p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf))));
        if (mask != 0)
            return i + std::countr_zero(mask) / 2;
    }
#endif
    while (i < n && p[i] != u'\r' && p[i] != u'\n')
        ++i;
    return i;
}

// Calls f(line) for every non-empty line of a text, whatever its line ends: a run of CR and LF
// characters ends a line, so the lines are those Unix2DOS would leave.
template <class F> void ForEachLine(QStringView text, F&& f)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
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

// Position of the first CR LF CR LF at or after `from`, or -1.
inline qsizetype IndexOfDoubleCrLf(QStringView text, qsizetype from)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight places at a time where an LF is followed by a CR, the middle of any CR LF CR LF;
    // ordinary lines have none, so the few found are checked one by one.
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const auto at = [&](qsizetype k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
    for (; i + 9 <= n; i += 8) {
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(at(i), lf), _mm_cmpeq_epi16(at(i + 1), cr))));
        for (; mask != 0; mask &= mask - 1, mask &= mask - 1) {
            const qsizetype middle = i + std::countr_zero(mask) / 2;
            if (middle > from && middle + 2 < n && p[middle - 1] == u'\r' && p[middle + 2] == u'\n')
                return middle - 1;
        }
    }
    // The rest one by one, from a match whose middle would be the first place not looked at.
    i = std::max(from, i - 1);
#endif
    for (; i + 3 < n; ++i) {
        if (p[i] == u'\r' && p[i + 1] == u'\n' && p[i + 2] == u'\r' && p[i + 3] == u'\n')
            return i;
    }
    return -1;
}

// Every `from` in the text becomes `to`, eight characters at a time where the processor allows.
inline void ReplaceEach(char16_t* p, qsizetype n, char16_t from, char16_t to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(from));
    const __m128i with = _mm_set1_epi16(short(to));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_cmpeq_epi16(chunk, wanted);
        if (_mm_movemask_epi8(hit) != 0)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                             _mm_or_si128(_mm_andnot_si128(hit, chunk), _mm_and_si128(hit, with)));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == from)
            p[i] = to;
    }
}

// True when `hay` contains `lowerNeedle` (given in lower case) in any letter case.
inline bool ContainsCi(QStringView hay, QStringView lowerNeedle)
{
    const qsizetype m = lowerNeedle.size();
    if (m == 0)
        return true;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const char16_t first = lowerNeedle[0].unicode();
    const char16_t* h = reinterpret_cast<const char16_t*>(hay.data());
    const auto matchesAt = [&](qsizetype i) {
        qsizetype k = 1;
        while (k < m && fold(h[i + k]) == lowerNeedle[k].unicode())
            ++k;
        return k == m;
    };
    const qsizetype last = hay.size() - m;  // the last place a match can begin
    qsizetype i = 0;
    // For a letter, setting bit 5 folds exactly its capital onto it; anything else only matches
    // itself. A cheap first test, eight characters at a time where the processor allows.
    const bool letter = first >= u'a' && first <= u'z';
#if defined(__SSE2__)
    if (letter || first < u'A' || first > u'Z') {
        const __m128i bit5 = _mm_set1_epi16(letter ? 0x20 : 0);
        const __m128i wanted = _mm_set1_epi16(short(first));
        for (; i + 8 <= hay.size(); i += 8) {
            const __m128i chunk = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), bit5);
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted)));
            while (mask != 0) {
                const qsizetype at = i + std::countr_zero(mask) / 2;
                if (at <= last && matchesAt(at))
                    return true;
                mask &= mask - 1;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; i <= last; ++i) {
        if (letter ? char16_t(h[i] | 0x20) != first : fold(h[i]) != first)
            continue;
        if (matchesAt(i))
            return true;
    }
    return false;
}

// The first fields of a comma-separated line, without allocating; `count` is the number of
// fields the line has, also beyond those kept.
struct CsvFields {
    static constexpr qsizetype kKept = 24;
    std::array<QStringView, kKept> field;
    qsizetype count = 0;

    explicit CsvFields(QStringView line)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(line.data());
        const qsizetype n = line.size();
        qsizetype start = 0;
        const auto comma = [&](qsizetype at) {
            if (count < kKept)
                field[count] = QStringView(p + start, at - start);
            ++count;
            start = at + 1;
        };
        qsizetype i = 0;
#if defined(__SSE2__)
        // Eight characters at a time: provider lines run to a hundred and more characters.
        const __m128i commas = _mm_set1_epi16(u',');
        for (; i + 8 <= n; i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, commas)));
            while (mask != 0) {
                comma(i + std::countr_zero(mask) / 2);
                mask &= mask - 1;
                mask &= mask - 1;
            }
        }
#endif
        for (; i < n; ++i) {
            if (p[i] == u',')
                comma(i);
        }
        if (count < kKept)
            field[count] = QStringView(p + start, n - start);
        ++count;
    }
};

// Writers for lines built in place (see BlockAssembler::beginData): each writes at `out` and
// returns the end of what it wrote.
inline char16_t* WriteText(char16_t* out, QStringView text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
    return std::copy(p, p + text.size(), out);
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
