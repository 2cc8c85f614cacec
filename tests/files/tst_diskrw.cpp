#include "errorlog/ErrorHandler.h"
#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "files/LineFileReader.h"
#include "files/OutputFile.h"
#include "settings/SettingsFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

class tst_DiskRW : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_state = AppState();
        ApplyLanguageTexts(m_state, QStringLiteral("English"));
        m_state.sDocumentsFolder = m_home->path(QStringLiteral("Documents/"));
        m_home->write(QStringLiteral("Documents/.keep"), {});
        m_handler = std::make_unique<ErrorHandler>(m_state);
        installErrorSink(m_handler.get());
    }
    void cleanup() { installErrorSink(nullptr); }

    void missingFilesAndFolderPaths();
    void writeModes();
    void outputKeepsOldFileWhenWriteFails();
    void utf8RoundTrip();
    void largeFilesMatchWholeConversion();
    void settingsFileIsPrivate();
    void batchWritesLikeOutput();
    void userFilesAreRegularAndBounded_data();
    void userFilesAreRegularAndBounded();
    void writeFailuresTellTheSystemsReason();
    void linesAsTheFileHoldsThem_data();
    void linesAsTheFileHoldsThem();

private:
    QByteArray errorLog() const { return m_home->read(QStringLiteral("Documents/PricegleanerError.log")); }
    std::unique_ptr<TestHome> m_home;
    AppState m_state;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<ErrorHandler> m_handler;
};

void tst_DiskRW::missingFilesAndFolderPaths()
{
    QString content = QStringLiteral("stale");
    QVERIFY(!ReadFileFromDisk(m_home->path(QStringLiteral("nothing.txt")), content));
    QVERIFY(content.isEmpty());
    QVERIFY(!ReadFileFromDisk(m_home->path(QStringLiteral("Documents/")), content));
    QVERIFY(!WriteFileToDisk(m_home->path(QStringLiteral("Documents/")), WriteMode::Output, QStringLiteral("x")));
    QVERIFY(errorLog().isEmpty());
}

void tst_DiskRW::writeModes()
{
    const QString file = m_home->path(QStringLiteral("out.txt"));
    QVERIFY(WriteFileToDisk(file, WriteMode::Output, QString()));
    QCOMPARE(m_home->read(QStringLiteral("out.txt")), QByteArray("\r\n"));

    const QString appended = m_home->path(QStringLiteral("append.txt"));
    QVERIFY(WriteFileToDisk(appended, WriteMode::Append, QStringLiteral("a")));
    QVERIFY(WriteFileToDisk(appended, WriteMode::Append, QStringLiteral("b")));
    QCOMPARE(m_home->read(QStringLiteral("append.txt")), QByteArray("a\r\nb\r\n"));

    m_home->write(QStringLiteral("binary.txt"), "0123456789");
    QVERIFY(WriteFileToDisk(m_home->path(QStringLiteral("binary.txt")), WriteMode::Binary, QStringLiteral("abc")));
    QCOMPARE(m_home->read(QStringLiteral("binary.txt")), QByteArray("abc3456789"));

    QString content;
    QVERIFY(ReadFileFromDisk(appended, content));
    QCOMPARE(content, QStringLiteral("a\r\nb\r\n"));
    QVERIFY(errorLog().isEmpty());
}

void tst_DiskRW::outputKeepsOldFileWhenWriteFails()
{
    // Replacing a file whose folder has gone fails, is reported, and leaves nothing half-written.
    m_home->write(QStringLiteral("quotes/AAPL.csv"), "old\r\n");
    QVERIFY(!WriteFileToDisk(m_home->path(QStringLiteral("gone/AAPL.csv")), WriteMode::Output, QStringLiteral("new")));
    QVERIFY(errorLog().contains("Sub-procedure: DiskRWBas.WriteFileToDisk"));
    QVERIFY(errorLog().contains("iPos =  30"));
    // The error notice, and (the mail question answered Yes, no mail program here) the one that says
    // the mail could not be opened.
    QCOMPARE(m_dialogs.notifications.size(), 2);
    QVERIFY(m_dialogs.notifications[1].startsWith(QStringLiteral("No program on this computer could open this.")));
    QCOMPARE(m_home->read(QStringLiteral("quotes/AAPL.csv")), QByteArray("old\r\n"));
}

void tst_DiskRW::utf8RoundTrip()
{
    const QString dutch = QStringLiteral("Één, twee, drie");
    const QString file = m_home->path(QStringLiteral("dutch.txt"));
    QVERIFY(WriteFileToDisk(file, WriteMode::Output, dutch));
    QString back;
    QVERIFY(ReadFileFromDisk(file, back));
    QCOMPARE(back, dutch + QStringLiteral("\r\n"));
}

// Files of several megabytes, with characters of two to four bytes at every offset, a byte order mark
// at the start and after a line feed, a line longer than a megabyte, broken sequences and a cut-off
// character at the very end, read and write exactly as converting them whole in the system's
// encoding does.
void tst_DiskRW::largeFilesMatchWholeConversion()
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (int i = 0; bytes.size() < 3'500'000; ++i) {
        bytes += "2024-01-0" + QByteArray::number(i % 9 + 1) + ",\xC3\x89\xC3\xA9n," + QByteArray(i % 5, 'x');
        bytes += i % 7 == 0 ? "\xF0\x9F\x93\x88" : "\xE2\x82\xAC";
        bytes += i % 1000 == 0 ? "\xC3\n\xEF\xBB\xBF" : "\r\n";
    }
    bytes += QByteArray(1'500'000, 'y') + "\r\n\xE2\x82";
    m_home->write(QStringLiteral("large.csv"), bytes);
    QString text;
    QVERIFY(ReadFileFromDisk(m_home->path(QStringLiteral("large.csv")), text));
    QCOMPARE(text, QString::fromLocal8Bit(bytes));

    // Once as read, once shifted so that a surrogate pair straddles the mebibyte mark.
    qsizetype pair = (qsizetype(1) << 20) - 1;
    while (!text[pair].isHighSurrogate())
        ++pair;
    // And with surrogates that pair with nothing, which no file read gives.
    const QString lone = text.first(1000) + QChar(0xD800) + u'x' + QChar(0xDC00) + text.sliced(1000) + QChar(0xD83D);
    for (const QString& written : {text, text.sliced(pair - ((qsizetype(1) << 20) - 1)), lone}) {
        QVERIFY(WriteFileToDisk(m_home->path(QStringLiteral("written.csv")), WriteMode::Output, written));
        QCOMPARE(m_home->read(QStringLiteral("written.csv")), written.toLocal8Bit() + "\r\n");
    }
}

void tst_DiskRW::settingsFileIsPrivate()
{
    m_state.sSettingsPath = m_home->path(QStringLiteral("settings.ini"));
    QVERIFY(WriteSettingsFile(m_state, QStringLiteral("Taal=English")));
    // Nobody but its owner may read the keys in it.
    QCOMPARE(QFile::permissions(m_state.sSettingsPath),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    bool ok = false;
    QCOMPARE(ReadSettingsFile(m_state, ok), QStringLiteral("Taal=English\r\n"));
    QVERIFY(ok);
}

// The output stage's mode: the same bytes and permissions as Output (a replaced file keeps its
// own), no temporary file left beside them, and one sync for the lot.
void tst_DiskRW::batchWritesLikeOutput()
{
    const QString viaOutput = m_home->path(QStringLiteral("quotes/a.csv"));
    const QString viaBatch = m_home->path(QStringLiteral("quotes/b.csv"));
    const QString replaced = m_home->path(QStringLiteral("quotes/c.csv"));
    m_home->write(QStringLiteral("quotes/c.csv"), "old\r\n");
    QVERIFY(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QVERIFY(WriteFileToDisk(viaOutput, WriteMode::Output, QStringLiteral("1,2")));
    QVERIFY(WriteFileToDisk(viaBatch, WriteMode::OutputBatch, QStringLiteral("1,2")));
    QVERIFY(WriteFileToDisk(replaced, WriteMode::OutputBatch, QStringLiteral("3,4")));
    QVERIFY(SyncWrittenFiles({viaBatch, replaced}));

    QCOMPARE(m_home->read(QStringLiteral("quotes/b.csv")), QByteArray("1,2\r\n"));
    QCOMPARE(QFile::permissions(viaBatch), QFile::permissions(viaOutput));
    QCOMPARE(m_home->read(QStringLiteral("quotes/c.csv")), QByteArray("3,4\r\n"));
    QCOMPARE(QFile::permissions(replaced),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(QDir(m_home->path(QStringLiteral("quotes"))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv"), QStringLiteral("c.csv")}));
    QVERIFY(errorLog().isEmpty());
}

// A name the user gave that leads to a device, a pipe or a huge file is refused at once with its
// reason, instead of being read for ever (or, for a pipe, waited on for a writer).
void tst_DiskRW::userFilesAreRegularAndBounded_data()
{
    QTest::addColumn<QString>("make");  // what the name leads to
    QTest::addColumn<QString>("reason");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("is not a regular file");
    QTest::newRow("pipe") << QStringLiteral("pipe") << QStringLiteral("is not a regular file");
    QTest::newRow("over the limit") << QStringLiteral("large") << QStringLiteral("is larger than 64 MB");
}

void tst_DiskRW::userFilesAreRegularAndBounded()
{
    QFETCH(QString, make);
    QFETCH(QString, reason);
    const QString path = m_home->path(QStringLiteral("Zero List.csv"));
    if (make == QStringLiteral("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (make == QStringLiteral("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(kUserFileLimit + 1));  // sparse: nothing is written
    }
    QString content;
    TextEncoding encoding = TextEncoding::System;
    QVERIFY(!ReadTextFile(path, content, encoding));
    QVERIFY(!ReadUserFile(path, content));
    QVERIFY2(errorLog().contains(reason.toUtf8()), errorLog().constData());
    QVERIFY(errorLog().contains("Sub-procedure: DiskRWBas.ReadFileFromDisk"));
}

// A full disk is told as one, in the system's words, also where the failing call is not one of
// the file's own (forcing its data to disk), which leaves the file without an error to tell.
void tst_DiskRW::writeFailuresTellTheSystemsReason()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.exists())
        QSKIP("no /dev/full on this system");
    QVERIFY(!WriteFileToDisk(full.fileName(), WriteMode::Append, QStringLiteral("quotes")));
    QVERIFY(errorLog().contains("Error: 61; Disk full (No space left on device)"));

    QFile synced(m_home->path(QStringLiteral("synced.csv")));
    QVERIFY(synced.open(QIODevice::WriteOnly));
    errno = ENOSPC;
    const AppError error = FileError(synced);
    QCOMPARE(error.number, 61);
    QCOMPARE(error.description, QStringLiteral("Disk full (No space left on device)"));
}

// A file read a line at a time gives the pieces between its line ends (those of its first line),
// also where a line end or a line straddles the pieces the file is read in, and a first line longer
// than a piece; its bytes as they are, a byte order mark apart.
void tst_DiskRW::linesAsTheFileHoldsThem_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("byteOrderMark");
    QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray();
    QTest::newRow("LF, a byte order mark") << QByteArray("\n") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("CR") << QByteArray("\r") << QByteArray();
}

void tst_DiskRW::linesAsTheFileHoldsThem()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, byteOrderMark);
    constexpr qsizetype piece = qsizetype(1) << 20;
    // The first line end ends at the first piece's last byte and begins there.
    QByteArrayList lines{QByteArray(piece - byteOrderMark.size() - 1, 'a'), QByteArray(2 * piece + 7, 'b')};
    // The other kind of line end is part of a line.
    lines << (lineEnd == "\n" ? "\r\r" : "\n") << "\xe9\x80 caf\xc3\xa9";
    for (int i = 0; i < 40000; ++i)
        lines << QByteArray(i % 97, char('c' + i % 20));
    lines << "last, without a line end";
    m_home->write(QStringLiteral("lines.csv"), byteOrderMark + lines.join(lineEnd));

    LineFileReader reader;
    QVERIFY(reader.open(m_home->path(QStringLiteral("lines.csv"))));
    QCOMPARE(reader.byteOrderMark(), byteOrderMark);
    QCOMPARE(reader.lineEnd(), lineEnd);
    QByteArrayList read;
    for (QByteArrayView line; reader.next(line);)
        read << line.toByteArray();
    QVERIFY(!reader.failed() && !reader.tooLong());
    QCOMPARE(read.size(), lines.size());
    QVERIFY(read == lines);
}

QTEST_GUILESS_MAIN(tst_DiskRW)
#include "tst_diskrw.moc"
