/*
 * Reads and writes whole text files, and converts text to and from bytes in the system encoding or
 * Windows-1252. Reading goes through TextFileReader piece by piece into one reserved string.
 * Writing either replaces a file through OutputFile, or opens it with QFile to append to it or
 * overwrite it in place. ReadTextFile first reads in the system encoding and rereads the raw bytes
 * as Windows-1252 only when they prove not to be valid UTF-8. The encoding it reports lets
 * WriteTextFile write the file back the same way.
 */
#include "files/DiskRW.h"

#include "files/FileBasics.h"
#include "files/OutputFile.h"
#include "files/TextFileReader.h"
#include "messages/ErrorScope.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>
#include <optional>

namespace {
const QByteArray CrLf("\r\n");

// Output and OutputBatch: the content and CR LF, put in place whole.
bool WriteWhole(const QString& path, QStringView text, bool syncNew, QString* failure = nullptr,
                std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    OutputFile file(path, syncNew);
    // syncNew is true for Output and false for OutputBatch. The && chain stops at the first failed
    // step, so commit runs only after both the content and its CR LF were written.
    if (file.open(permissions) && file.write(text) && file.write(u"\r\n") && file.commit())
        return true;
    if (failure)
        *failure = file.failure();
    return false;
}

bool WriteInPlace(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode, ErrorScope& err)
{
    QFile file(path);
    if (!file.open(mode))
        return err.fail(FileError(file), path);
    // A short write fails as well as a write error. Flushing here makes an error in buffered bytes
    // show before close, which returns nothing.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return err.fail(FileError(file), path);
    file.close();
    return true;
}
}  // namespace

namespace {
bool ReadWhole(const QString& path, QString& content, qint64 limit)
{
    // Cleared first, so content is empty when the file cannot be opened.
    content.clear();
    TextFileReader reader;
    if (!reader.open(path, limit))
        return false;
    // Reserves one character per byte of the file. The cap at a quarter of the largest qsizetype
    // keeps a huge size from overflowing the reservation.
    content.reserve(qsizetype(qMin<qint64>(reader.size(), std::numeric_limits<qsizetype>::max() / 4)));
    // readPiece appends until the end or a failure; failed() tells which of the two stopped it.
    while (reader.readPiece(content)) {
    }
    return !reader.failed();
}
}  // namespace

bool ReadFileFromDisk(const QString& path, QString& content)
{
    return ReadWhole(path, content, -1);
}

bool ReadUserFile(const QString& path, QString& content)
{
    return ReadWhole(path, content, kUserFileLimit);
}

namespace {
// Windows-1252 where it differs from Latin-1: the characters of bytes 0x80-0x9F (0 for unused).
constexpr char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The five bytes Windows-1252 leaves unused read as the control characters of their values, and
// those are written back as the same bytes.
void FromWindows1252(QByteArrayView bytes, QString& text)
{
    // One character per byte. Bytes below 0x80 and from 0xA0 up keep their value (0xE9 becomes
    // U+00E9). Bytes 0x80-0x9F take the table entry, or their own value where the entry is 0.
    text.resize(bytes.size());
    QChar* to = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char16_t high = byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : 0;
        to[i] = QChar(high ? high : char16_t(byte));
    }
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char byte = '?';
        // A character keeps its value as the byte when it is below 0x80, in 0xA0-0xFF, or an
        // unused 0x80-0x9F value, so every decoded byte encodes back to itself.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x80 && c < 0xA0 && Cp1252High[c - 0x80] == 0))
            byte = static_cast<char>(c);
        // Otherwise the table is searched. A literal '?' skips the search. A unit not found stays
        // '?', so each half of a surrogate pair gives one '?'.
        for (int high = 0; high < 32 && byte == '?' && c != u'?'; ++high) {
            if (Cp1252High[high] == c)
                byte = static_cast<char>(0x80 + high);
        }
        bytes[i] = byte;
    }
    return bytes;
}
}  // namespace

bool DecodeText(QByteArrayView bytes, TextEncoding encoding, QString& text)
{
    if (encoding == TextEncoding::Windows1252) {
        FromWindows1252(bytes, text);
        return true;
    }
    // ConvertInitialBom keeps a leading byte order mark as U+FEFF instead of dropping it.
    // requiredSpace is an upper bound, and the resize after decoding trims text to what was
    // produced.
    QStringDecoder decoder(kSystemEncoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text.resize(decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(text.data(), bytes);
    text.resize(end - text.constData());
    return !decoder.hasError();
}

QByteArray EncodeText(QStringView text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return ToWindows1252(text);
    QStringEncoder encoder(kSystemEncoding, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

bool ReadTextFile(const QString& path, QString& content, TextEncoding& encoding)
{
    encoding = TextEncoding::System;
    if (!ReadUserFile(path, content))
        return false;
    // Without a replacement character the system reading stands.
    if (!content.contains(QChar::ReplacementCharacter))
        return true;
    // A replacement character: either written so, or bytes that are not UTF-8.
    QFile file(path);
    // When the file cannot be reopened, the system reading is kept.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Rereads the raw bytes, up to the same limit, and decodes them strictly as UTF-8. No error
    // means the replacement character was really in the file.
    const QByteArray bytes = file.read(kUserFileLimit);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString strict = utf8.decode(bytes);
    if (!utf8.hasError())
        return true;
    // Only bytes shown not to be UTF-8 are reread as Windows-1252.
    FromWindows1252(bytes, content);
    encoding = TextEncoding::Windows1252;
    return true;
}

bool WriteTextFile(const QString& path, const QString& content, TextEncoding encoding)
{
    // The system encoding takes the ordinary Output path, which adds CR LF.
    if (encoding == TextEncoding::System)
        return WriteFileToDisk(path, WriteMode::Output, content);
    if (NamesFolder(path))
        return false;
    OutputFile file(path, true);
    // CR LF is appended as bytes after encoding, and OutputFile syncs as for Output.
    return file.open() && file.write(EncodeText(content, encoding) + "\r\n") && file.commit();
}

bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content)
{
    // Checked before the ErrorScope exists, so a folder path fails without a report.
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    // The step numbers mark the branch reached: 10 on entry, 20 for Append, 40 for Binary.
    err.step(10);
    switch (mode) {
    case WriteMode::Output:
    case WriteMode::OutputBatch:
        return WriteWhole(path, content, mode == WriteMode::Output);
    case WriteMode::Append:
        err.step(20);
        return WriteInPlace(path, content.toLocal8Bit() + CrLf, QIODevice::WriteOnly | QIODevice::Append, err);
    case WriteMode::Binary:
        err.step(40);
        // ReadWrite without Truncate writes from the first byte and leaves any longer tail in
        // place; no CR LF is added.
        return WriteInPlace(path, content.toLocal8Bit(), QIODevice::ReadWrite, err);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool WriteFileToDisk(const QString& path, const QString& content, QFileDevice::Permissions permissions)
{
    if (NamesFolder(path))
        return false;
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    return WriteWhole(path, content, true, nullptr, permissions);
}

bool WriteFileToDisk(const QString& path, WriteMode mode, const QString& content, QString& failure)
{
    // Only the replacing modes fill `failure`; the assertion holds in debug builds only.
    Q_ASSERT(mode == WriteMode::Output || mode == WriteMode::OutputBatch);
    if (NamesFolder(path)) {
        failure = QStringLiteral("not a file name: ") + path;
        return false;
    }
    ErrorScope err(QStringLiteral("DiskRWBas.WriteFileToDisk"));
    err.step(10);
    return WriteWhole(path, content, mode == WriteMode::Output, &failure);
}
