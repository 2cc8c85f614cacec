#pragma once

#include "errorlog/ErrorHandler.h"
#include "output/QuoteConversion.h"
#include "state/AppState.h"

#include "support/RecordingRunView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

// What the output stage's tests share: sample downloads, the files a run leaves, and a run of the
// stage in a home of its own with the settings of a common list download.

using FileMap = QMap<QString, QByteArray>;

// Two stocks as an EODHD history download, whose CSV lines are the standard quote lines as they
// stand. ASML comes newest first, Philips oldest first.
extern const char* const kTwoStocks;
extern const char* const kAsmlOnly;
// A middle stock that keeps no line (out of range, or "null"), and a "null" line inside ASML.
extern const char* const kEmptyMiddleStock;
extern const char* const kConoco;

// The output lines of those quotes in the default layout, and its header.
extern const char* const kA3;
extern const char* const kA4;
extern const char* const kP3;
extern const char* const kP4;
extern const char* const kHeader;

FileMap Files(std::initializer_list<std::pair<const char*, QByteArray>> files);
// A file's bytes from its lines: each line ends in CR LF.
QByteArray Lines(std::initializer_list<const char*> lines);
// Settings as "key=value|key=value": arrangement=stock|all|date, list, asc, dot, delim (tab),
// land, header, format, datefmt, dllist, perdir, overwrite, append, fixed, parts.
void Apply(AppState& s, const QString& settings);

// The base of the output tests: each test function runs in a new home with empty storage and
// temporary folders, with the settings of a list download written one file per stock, and every
// "now" of the runs at the end of January 2024.
class OutputFixture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { installErrorSink(nullptr); }

protected:
    // sectionChars > 0: the download file is read in sections of that many characters.
    OutputResult run(const QByteArray& download, qsizetype sectionChars = 0);
    FileMap outputFiles() const;
    QString outPath(const QString& relative = {}) const { return m_home->path(QStringLiteral("out/") + relative); }
    QByteArray errorLog() const { return m_home->read(QStringLiteral("Documents/PricegleanerError.log")); }

    // The columns of a writesFiles table: the download, its settings (see Apply), the files in
    // the storage folder before and after the run, and the run's result.
    static void addWritesFilesColumns();
    // Runs the current row on the download file read whole and read in the smallest sections
    // (every answer, here every line, a section of its own): the files are the same, and exactly
    // the files the run wrote are reported.
    void checkWritesFiles();

    std::unique_ptr<TestHome> m_home;
    AppState m_state;
    QStringList m_downloaded;  // the tags of the answers the download file holds, as the download phase hands them on
    ScriptedDialogs m_dialogs;
    RecordingRunView m_view;
    std::unique_ptr<ErrorHandler> m_handler;
};
