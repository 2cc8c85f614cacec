#pragma once

#include "messages/AppError.h"

#include <QFileDevice>
#include <QString>
#include <QStringView>

// What the file routines share: the size of the pieces files move through memory in, so that a
// large file is never held as bytes and as text at once, and the errors they report.
inline constexpr qsizetype kFilePiece = qsizetype(1) << 20;

// A path that ends in a folder separator names a folder, never a file.
bool NamesFolder(const QString& path);

// A file name that stays in the folder it is put in: no "/", "\\" or NUL, and not "." or "..".
// An empty name passes (it names no file).
bool IsPlainFileName(QStringView name);

// Whether `path` lies inside `folder` (at any depth) once both are cleaned of "." and ".." parts,
// and holds no NUL, which would cut the name the system sees.
bool IsInsideFolder(const QString& folder, const QString& path);

// The error a failed file operation reports, by what went wrong.
AppError FileError(const QFileDevice& file);

// Writes the text in the system encoding, piece by piece. A piece never ends after a high
// surrogate, so encoding the pieces one by one gives the bytes of the whole.
bool WriteEncoded(QFileDevice& file, QStringView text);
