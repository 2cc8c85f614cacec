#include "download/AnswerWriter.h"

#include "convert/SourceConverters.h"
#include "download/ErrorTexts.h"
#include "state/AppState.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <utility>

namespace {
constexpr qsizetype TailBytes = 64;  // longer than any error text

// Where a piece of one long line may be cut: not inside a character.
qsizetype CharacterStart(QByteArrayView bytes, qsizetype at)
{
    for (int back = 0; back < 3 && at > 0 && (bytes[at] & 0xC0) == 0x80; ++back)
        --at;
    return at;
}

// Whether any byte is a letter or above: header names need letters, quote lines mostly have none.
bool HoldsLetters(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 'A'; });
}

// JSON allows a line break wherever it allows a blank.
void JoinLines(QByteArray& json)
{
    std::replace_if(
        json.begin(), json.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}
}  // namespace

AnswerWriter::AnswerWriter(const AppState& state, QFile& file, const QString& tag)
    : m_state(state), m_file(file), m_tag(tag.toUtf8() + ','), m_start(file.size()),
      m_tidy(SelectedConversion(state).columns), m_json(SelectedConversion(state).json)
{
}

bool AnswerWriter::add(QByteArray utf8)
{
    if (m_longLine)
        return !failed();
    // An answer mostly comes in one or two parts: the first is taken over, not copied.
    if (m_pending.isEmpty())
        m_pending = std::move(utf8);
    else
        m_pending += utf8;
    if (m_pending.size() < PieceBytes)
        return !failed();
    // A line longer than a few pieces (a JSON answer on one line) is cut where it stands.
    qsizetype cut = m_pending.lastIndexOf('\n') + 1;
    if (cut == 0 && m_pending.size() >= 4 * PieceBytes) {
        if (!m_json) {
            // No quote line is a megabyte long: the answer is not CSV quotes, whatever follows.
            m_longLine = true;
            m_pending.clear();
            return !failed();
        }
        cut = CharacterStart(m_pending, m_pending.size() - 1);
    }
    if (cut == 0)
        return !failed();
    // The piece keeps the bytes; only what follows its last line is copied.
    QByteArray piece = std::exchange(m_pending, QByteArray());
    m_pending = piece.sliced(cut);
    piece.truncate(cut);
    return writePiece(std::move(piece));
}

bool AnswerWriter::finish()
{
    if (!m_pending.isEmpty())
        writePiece(std::exchange(m_pending, QByteArray()));
    if (m_begun && !m_tail.endsWith("\r\n"))
        write("\r\n");
    if (!failed() && !m_file.flush())
        m_fileError = m_file.errorString();
    return !failed();
}

bool AnswerWriter::writePiece(QByteArray piece)
{
    if (failed())
        return false;
    m_tidy.piece(piece);
    if (m_json)
        JoinLines(piece);
    else
        dropHeaderLines(piece);
    if (piece.isEmpty())
        return true;
    check(piece);
    if (!m_begun && !write(m_tag))
        return false;
    m_begun = true;
    return write(piece);
}

// The lines after the answer's first that would start another stock's quotes.
void AnswerWriter::dropHeaderLines(QByteArray& piece) const
{
    const qsizetype from = m_begun ? 0 : piece.indexOf('\n') + 1;
    if ((!m_begun && from == 0) || !HoldsLetters(QByteArrayView(piece).sliced(from)))
        return;
    QByteArray kept = piece.first(from);
    for (qsizetype start = from; start < piece.size();) {
        qsizetype end = piece.indexOf('\n', start);
        end = end < 0 ? piece.size() : end + 1;
        const QByteArrayView line = QByteArrayView(piece).sliced(start, end - start);
        if (!HoldsLetters(line) || !TakenForHeader(QString::fromUtf8(line), m_state))
            kept += line;
        start = end;
    }
    piece = std::move(kept);
}

// What the checks need from one piece, gathered as it passes.
void AnswerWriter::check(QByteArrayView piece)
{
    if (!m_begun)
        m_quotes = AnswerHoldsQuotes(piece, m_state);
    else if (!m_quotes)
        m_quotes = HoldsQuoteLine(piece);
    m_text = m_text && QUtf8StringView(piece).isValidUtf8() && !piece.contains('\0');
    m_errorText = m_errorText || HoldsErrorText(m_tail + piece.first(std::min(TailBytes, piece.size())).toByteArray())
                  || HoldsErrorText(piece);
    if (m_head.size() < HeadBytes)
        m_head += piece.first(std::min(HeadBytes - m_head.size(), piece.size()));
    m_tail = piece.last(std::min(TailBytes, piece.size())).toByteArray();
}

bool AnswerWriter::write(QByteArrayView bytes)
{
    if (!failed() && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_fileError = m_file.errorString();
    return !failed();
}

bool AnswerWriter::valid(const QString& statusText) const
{
    return m_begun && !failed() && !m_errorText && m_quotes && refusal().isEmpty()
           && statusText == QStringLiteral("OK");
}

QString AnswerWriter::refusal() const
{
    if (m_longLine)
        return QStringLiteral("a line of more than %1 MB: not quote text").arg(4 * PieceBytes >> 20);
    if (const QString column = m_tidy.missingColumn(); !column.isEmpty())
        return QStringLiteral("no \"%1\" column in the answer's header").arg(column);
    return QString();
}

void AnswerWriter::discard()
{
    // Never leave part of a record behind for the conversion to trip over.
    m_file.resize(m_start);
    m_file.seek(m_start);
}
