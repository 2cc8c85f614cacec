/*
 * Compares an answer's header with the expected column names and records, for each expected
 * column, where the answer holds it. If a needed column stands elsewhere, rearrange then rewrites
 * every line into the expected order, keeping LF and CR line ends.
 */
#include "convert/ColumnOrder.h"

#include "convert/SourceConverters.h"

#include <QList>

namespace {
QList<QByteArray> HeaderNames(QByteArrayView line)
{
    // Names are lowercased and trimmed, so the match ignores case and spaces around names.
    QList<QByteArray> names = line.toByteArray().trimmed().toLower().split(',');
    for (QByteArray& name : names)
        name = name.trimmed();
    return names;
}

// One line's fields in the expected order; a column the answer lacks stays empty.
void AppendRearranged(QByteArray& out, QByteArrayView line, const std::vector<int>& from)
{
    // A CR before the LF is taken off while splitting and put back at the end.
    const bool carriageReturn = line.endsWith('\r');
    if (carriageReturn)
        line.chop(1);
    std::vector<QByteArrayView> fields;
    for (qsizetype start = 0;;) {
        const qsizetype comma = line.indexOf(',', start);
        fields.push_back(line.sliced(start, (comma < 0 ? line.size() : comma) - start));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    for (size_t k = 0; k < from.size(); ++k) {
        if (k > 0)
            out += ',';
        // A column the header lacks (−1) or a line too short for it leaves an empty field between
        // the commas.
        if (from[k] >= 0 && size_t(from[k]) < fields.size())
            out += fields[size_t(from[k])];
    }
    if (carriageReturn)
        out += '\r';
}
}  // namespace

ColumnOrder::ColumnOrder(QByteArrayView firstLine, const AnswerColumns& expected)
{
    if (!expected.names)
        return;
    m_names = QString::fromUtf16(expected.names).toUtf8();
    const QList<QByteArray> wanted = HeaderNames(m_names);
    const QList<QByteArray> given = HeaderNames(firstLine);
    qsizetype known = 0;
    bool inPlace = true;
    std::vector<int> from;
    for (qsizetype k = 0; k < wanted.size(); ++k) {
        const qsizetype at = given.indexOf(wanted[k]);
        from.push_back(int(at));
        known += at >= 0 ? 1 : 0;
        // Bit k of `needed` and `byName` describes the expected column k.
        const quint32 bit = quint32(1) << k;
        if (!(expected.needed & bit))
            continue;
        // Only the first needed column that is absent is recorded.
        if (at < 0 && m_missing.isEmpty())
            m_missing = QString::fromUtf8(m_names.split(',').at(k));
        // A column marked byName may stand anywhere without forcing a rewrite; for example,
        // expected "date,open,close" against "date,close,open" gives from [0,2,1] and a rewrite.
        if (at != k && !(expected.byName & bit))
            inPlace = false;
    }
    // Two of the source's column names make a header; anything else is judged as an answer is.
    if (known < 2) {
        // Too few known names means the line is no header, so a missing column is not reported
        // either.
        m_missing.clear();
        return;
    }
    // With every needed column in its place, m_from stays empty and rearranges() is false.
    if (!inPlace)
        m_from = std::move(from);
}

void ColumnOrder::rearrange(QByteArray& lines, bool header) const
{
    if (!rearranges())
        return;
    QByteArray out;
    // An extra quarter is reserved for the commas and fields a rewrite may add.
    out.reserve(lines.size() + lines.size() / 4);
    qsizetype start = 0;
    while (start < lines.size()) {
        qsizetype end = lines.indexOf('\n', start);
        const bool lineEnd = end >= 0;
        if (!lineEnd)
            end = lines.size();
        const QByteArrayView line = QByteArrayView(lines).sliced(start, end - start);
        // The header line is replaced by the expected names, keeping its CR.
        if (header && start == 0)
            out += m_names + (line.endsWith('\r') ? "\r" : "");
        else
            AppendRearranged(out, line, m_from);
        if (lineEnd)
            out += '\n';
        start = end + 1;
    }
    lines = std::move(out);
}
