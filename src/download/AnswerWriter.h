#pragma once

#include "convert/AnswerShape.h"

#include <QString>
#include <QStringView>

class QFile;
struct AppState;

// One answer on its way into the download file as it arrives: the record tag + "," + the answer,
// tidied (see AnswerTidy), ending in CR LF. The text is handled in pieces of whole lines, so memory
// holds a piece and the answer's head at most, whatever the answer's size; what the checks need is
// gathered as the pieces pass. An answer that is not kept is cut from the file again.
class AnswerWriter {
public:
    static constexpr qsizetype PieceChars = 1 << 20;  // a piece is cut at the last line end after this
    static constexpr qsizetype HeadChars = 1 << 16;   // the answer's head kept for judging a failure

    AnswerWriter(const AppState& state, QFile& file, QString tag);

    // The next part of the answer's text. False when the file refused it.
    bool add(QStringView text);
    // After the last part: the last line and the record's end. False when the file refused them.
    bool finish();
    // Whether the record is a valid answer holding quotes (the status text of the answer given).
    bool valid(const QString& statusText) const;
    // Removes the record from the file again.
    void discard();
    // The first HeadChars of the tidied answer.
    const QString& head() const { return m_head; }
    // Whether the file refused a write, and its error then.
    bool failed() const { return !m_fileError.isEmpty(); }
    const QString& fileError() const { return m_fileError; }

private:
    bool writePiece(QString piece);
    bool write(const QByteArray& bytes);

    const AppState& m_state;
    QFile& m_file;
    QString m_tag;
    qint64 m_start;     // where the record begins in the file
    QString m_pending;  // text received after the last piece was cut
    AnswerTidy m_tidy;
    QString m_head;
    QString m_tail;        // the end of the last piece, so an error text across a cut is seen
    bool m_begun = false;  // the record's tag is written
    bool m_errorText = false;
    bool m_quotes = false;
    QString m_fileError;  // why the file refused a write
};
