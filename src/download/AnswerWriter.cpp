#include "download/AnswerWriter.h"

#include "download/HttpFetch.h"
#include "state/AppState.h"

#include <QFile>

namespace {
const QString CrLf = QStringLiteral("\r\n");
constexpr qsizetype TailChars = 64;  // longer than any error text
}  // namespace

AnswerWriter::AnswerWriter(const AppState& state, QFile& file, QString tag)
    : m_state(state), m_file(file), m_tag(std::move(tag)), m_start(file.size())
{
}

bool AnswerWriter::add(QStringView text)
{
    m_pending += text;
    if (m_pending.size() < PieceChars)
        return !failed();
    // A line longer than a few pieces (a JSON answer on one line) is cut where it stands.
    qsizetype cut = m_pending.lastIndexOf(u'\n') + 1;
    if (cut == 0 && m_pending.size() >= 4 * PieceChars)
        cut = m_pending.size();
    if (cut == 0)
        return !failed();
    const QString piece = m_pending.left(cut);
    m_pending.remove(0, cut);
    return writePiece(piece);
}

bool AnswerWriter::finish()
{
    if (!m_pending.isEmpty())
        writePiece(std::exchange(m_pending, QString()));
    if (m_begun && !m_tail.endsWith(CrLf))
        write("\r\n");
    if (!failed() && !m_file.flush())
        m_fileError = m_file.errorString();
    return !failed();
}

bool AnswerWriter::writePiece(QString piece)
{
    if (failed())
        return false;
    m_tidy.piece(piece);
    if (piece.isEmpty())
        return true;
    if (!m_begun)
        m_quotes = AnswerHoldsQuotes(piece, m_state);
    else if (!m_quotes)
        m_quotes = HoldsQuoteLine(piece);
    m_errorText = m_errorText || HoldsErrorText(m_tail + piece.left(TailChars)) || HoldsErrorText(piece);
    if (m_head.size() < HeadChars)
        m_head += QStringView(piece).left(HeadChars - m_head.size());
    m_tail = piece.right(TailChars);
    QByteArray bytes = piece.toLocal8Bit();
    if (!m_begun)
        bytes.prepend((m_tag + u',').toLocal8Bit());
    m_begun = true;
    return write(bytes);
}

bool AnswerWriter::write(const QByteArray& bytes)
{
    if (!failed() && m_file.write(bytes) != bytes.size())
        m_fileError = m_file.errorString();
    return !failed();
}

bool AnswerWriter::valid(const QString& statusText) const
{
    return m_begun && !failed() && !m_errorText && m_quotes && statusText == QStringLiteral("OK");
}

void AnswerWriter::discard()
{
    // Never leave part of a record behind for the conversion to trip over.
    m_file.resize(m_start);
    m_file.seek(m_start);
}
