#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a finished run of the real program left behind.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The fake data provider as a separate process on 127.0.0.1, for as long as this object lives.
class FakeProviderProcess {
public:
    // faults: "CODE=KIND" items, as the provider's --fault option takes them.
    explicit FakeProviderProcess(const QStringList& faults = {});
    ~FakeProviderProcess();
    FakeProviderProcess(const FakeProviderProcess&) = delete;
    FakeProviderProcess& operator=(const FakeProviderProcess&) = delete;

    // "http://127.0.0.1:<port>", empty when the provider did not start.
    QString endpoint() const { return m_endpoint; }
    // The data requests the provider has answered so far; -1 when it does not tell.
    int requestsAnswered() const;

private:
    QProcess m_process;
    QString m_endpoint;
};

// A fresh home for one start of the real program without a display: HOME, the XDG folders, the
// temporary and runtime folders all inside one temporary folder that disappears afterwards.
class HeadlessHome {
public:
    HeadlessHome();

    QString path(const QString& relative = {}) const;
    // Writes bytes exactly as given, creating folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

    // The folders a run writes into.
    QString storageFolder() const { return path(QStringLiteral("quotes")); }
    QString documentsFolder() const { return path(QStringLiteral("Documents")); }
    QString tempFolder() const { return path(QStringLiteral("tmp")); }

    // The settings file from "Key=Value" lines, joined and closed by CR LF.
    void writeSettings(const QStringList& lines) const;
    // A download list "<name> List.csv" from "CODE,Name" entries.
    void writeList(const QString& name, const QStringList& entries) const;

    // Prepares `program` to run the real binary headless in this home: the clock fixed at `now`
    // (such as 2024-01-31T18:00:00) and every source's endpoint at `endpoint`. The caller starts it.
    void prepare(QProcess& program, const QStringList& arguments, const QString& endpoint, const QString& now) const;
    // Runs the program to its end (it must end within 30 seconds), `input` on its standard input.
    ProgramRun run(const QStringList& arguments, const QString& endpoint = {}, const QString& now = {},
                   const QByteArray& input = {}) const;

private:
    QTemporaryDir m_dir;
};

// Asks a program this test started, and that still runs, to stop the way a person or the system
// does (SIGTERM or SIGINT); false for any other process or signal, which is never sent.
bool AskOwnProgramToStop(QProcess& program, int signal);

// The files directly inside a folder (sub-folders left out), by name.
QMap<QString, QByteArray> FilesIn(const QString& folder);

// Compares two sets of files name by name and byte by byte. Empty when they are the same, else
// the missing and unexpected names, or the first differing line of the first differing file.
QString FileDifference(const QMap<QString, QByteArray>& actual, const QMap<QString, QByteArray>& expected);
