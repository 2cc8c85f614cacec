#pragma once

#include "convert/AnswerShape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;
struct AppState;

// One answer on its way into the download file as it arrives: the record tag + "," + the answer,
// tidied (see AnswerTidy), ending in CR LF. The answer stays in its UTF-8 bytes, which go to the
// file as they came. It is handled in pieces of whole lines, so memory holds a piece and the
// answer's head at most, whatever the answer's size; what the checks need is gathered in one pass
// over each piece. An answer that is not kept is cut from the file again.
//
// The record's first line, behind its tag, is the only header of the code's quotes: a later line
// that the conversion would take for another stock's header is left out, so which stock the
// lines belong to follows from the request they answered, never from what the answer says.
class AnswerWriter {
public:
    static constexpr qsizetype PieceBytes = 1 << 20;  // a piece is cut at the last line end after this
    static constexpr qsizetype HeadBytes = 1 << 16;   // the answer's head kept for judging a failure

    AnswerWriter(const AppState& state, QFile& file, const QString& tag);

    // The next part of the answer, in UTF-8. False when the file refused it.
    bool add(QByteArray utf8);
    // After the last part: the last line and the record's end. False when the file refused them.
    bool finish();
    // Whether the record is a valid answer holding quotes (the status text of the answer given).
    bool valid(const QString& statusText) const;
    // Whether the answer is UTF-8 text without a NUL character.
    bool isText() const { return m_text; }
    // Why the answer, though text, cannot be quotes (a needed column missing, a line of megabytes);
    // empty when nothing says so.
    QString refusal() const;
    // Removes the record from the file again.
    void discard();
    // The text of the tidied answer's first HeadBytes.
    QString head() const { return QString::fromUtf8(m_head); }
    // Whether the file refused a write, and its error then.
    bool failed() const { return !m_fileError.isEmpty(); }
    const QString& fileError() const { return m_fileError; }

private:
    bool writePiece(QByteArray piece);
    void dropHeaderLines(QByteArray& piece) const;
    void check(QByteArrayView piece);
    bool write(QByteArrayView bytes);

    const AppState& m_state;
    QFile& m_file;
    QByteArray m_tag;
    qint64 m_start;        // where the record begins in the file
    QByteArray m_pending;  // bytes received after the last piece was cut
    AnswerTidy m_tidy;
    QByteArray m_head;
    QByteArray m_tail;     // the end of the last piece, so an error text across a cut is seen
    bool m_begun = false;  // the record's tag is written
    bool m_errorText = false;
    bool m_quotes = false;
    bool m_text = true;
    bool m_json;              // the source answers in JSON: one answer, one line of the download file
    bool m_longLine = false;  // a CSV answer with a line of megabytes: the rest is not taken
    QString m_fileError;      // why the file refused a write
};
