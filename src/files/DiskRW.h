#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

// Whole-file reading and writing. Text is the system's 8-bit encoding (UTF-8 here); line ends
// inside the content are left exactly as they are.
enum class WriteMode {
    Output,  // replace the file atomically: the old file stays whole until the new one is complete
    // As Output, but a file that did not exist yet is not forced to disk on its own: the caller
    // syncs the whole batch once with SyncWrittenFiles. Nothing that was on disk before is ever
    // at risk, and hundreds of new files cost one sync instead of one each.
    OutputBatch,
    Append,  // add to the end, creating the file when missing
    Binary,  // overwrite from the first byte on, keeping any longer tail of the old file
};

// Reads the whole file. A missing file or a path ending in "/" gives false without a report; what
// is not a regular file (a device such as /dev/zero, a pipe) gives false with one.
bool ReadFileFromDisk(const QString& path, QString& content);

// The most a file the user makes may hold for the program to read it: the settings, a download
// list, a list to import. A list of every stock listed anywhere is a few megabytes, so this leaves
// room ten times over, while a file named by mistake (a film, a disk image) is refused before its
// text, twice its size in memory, takes the memory from the run.
inline constexpr qint64 kUserFileLimit = qint64(64) << 20;

// As ReadFileFromDisk, for a file the user makes: one larger than kUserFileLimit gives false, reported.
bool ReadUserFile(const QString& path, QString& content);

// The encodings a text file the user made may come in: the system's (UTF-8 here) or, for a file
// that is not valid UTF-8, Windows-1252, as files made on Windows often are.
enum class TextEncoding { System, Windows1252 };

// Text in an encoding and back. Windows-1252 gives every byte a character of its own, so its bytes
// come back exactly; a character it lacks becomes "?". DecodeText replaces `text`, keeping its
// buffer for the next line, and tells whether the bytes were valid in the encoding (not valid
// UTF-8: a replacement character for each fault).
bool DecodeText(QByteArrayView bytes, TextEncoding encoding, QString& text);
QByteArray EncodeText(QStringView text, TextEncoding encoding);

// As ReadUserFile; a file that is not valid UTF-8 is read as Windows-1252. `encoding` tells
// which, so that the file can be written back as it was.
bool ReadTextFile(const QString& path, QString& content, TextEncoding& encoding);

// As WriteFileToDisk with Output, in the given encoding (a character Windows-1252 lacks becomes "?").
bool WriteTextFile(const QString& path, const QString& content, TextEncoding encoding);

// Output and Append add CR LF after the content; Binary adds nothing. A path ending in "/" gives
// false without a report; any other failure is reported and gives false.
bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content);
// The same for Output and OutputBatch, with what went wrong in `failure` ("Disk full (No space
// left on device)") when it gives false.
bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content, QString& failure);

// As Output, but the new file gets exactly these permissions (before it takes the file's name).
bool WriteFileToDisk(const QString& path, const QString& content, QFileDevice::Permissions permissions);
