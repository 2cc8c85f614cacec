#pragma once

#include "messages/AppError.h"

#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <cerrno>
#include <system_error>

// What the file routines share: the size of the pieces files move through memory in, so that a
// large file is never held as bytes and as text at once, and the errors they report.
inline constexpr qsizetype kFilePiece = qsizetype(1) << 20;

// The system's 8-bit encoding, in which text files are read and written. Qt takes it to be UTF-8
// on every system but Windows, where it is the ANSI code page. Elsewhere Qt's own UTF-8 converter
// gives the very text and bytes of its locale converter, in about a tenth of the time: hundreds of
// megabytes of quotes go through it in a run.
#ifdef Q_OS_WIN
inline constexpr QStringConverter::Encoding kSystemEncoding = QStringConverter::System;
#else
inline constexpr QStringConverter::Encoding kSystemEncoding = QStringConverter::Utf8;
#endif

// A path that ends in a folder separator names a folder, never a file.
bool NamesFolder(const QString& path);

// A file name that stays in the folder it is put in: no "/", "\\" or NUL, and not "." or "..".
// An empty name passes (it names no file).
bool IsPlainFileName(QStringView name);

// Whether `path` lies inside `folder` (at any depth) once both are cleaned of "." and ".." parts,
// and holds no NUL, which would cut the name the system sees.
bool IsInsideFolder(const QString& folder, const QString& path);

// The error a failed file operation reports, by what went wrong. `systemError` is the system's
// error number right after the failed call: a call that failed outside the file's own functions
// (forcing its data to disk) leaves the file without an error of its own, and the system's reason
// is the one to tell; a full disk is told as such whatever the file calls it.
AppError FileError(const QFileDevice& file, int systemError = errno);
// The error a failed system call reports: a full disk or quota, a refusal, a device fault, or
// else a path that cannot be used; described in the system's words ("No space left on device").
AppError SystemError(const std::error_code& code);

// Opens a file to read it: false for a missing file or a path that names a folder (without a
// report), and for one that cannot be opened (reported, and `failed` set).
bool OpenToRead(QFile& file, const QString& path, bool& failed);

// Writes the text in the system encoding, piece by piece. A piece never ends after a high
// surrogate, so encoding the pieces one by one gives the bytes of the whole.
bool WriteEncoded(QFileDevice& file, QStringView text);
