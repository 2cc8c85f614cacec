/*
 * Helpers for end-to-end runs of the real program. FakeProviderProcess starts the fake provider,
 * learns its port from the first line it prints, and asks it over HTTP how many requests it has
 * answered. HeadlessHome builds a throwaway home where settings and lists are written first;
 * prepare or run then gives a QProcess an environment confined to that home, with every source
 * endpoint on 127.0.0.1. FilesIn snapshots a folder, and FileDifference reports the first mismatch
 * between two snapshots.
 */
#include "HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

FakeProviderProcess::FakeProviderProcess(const QStringList& faults)
{
    QStringList arguments;
    // Each fault becomes its own "--fault X" pair, so two faults give four arguments.
    for (const QString& fault : faults)
        arguments << QStringLiteral("--fault") << fault;
    m_process.start(QStringLiteral(FAKEPROVIDER_BINARY), arguments);
    // The provider prints its port on a line of its own once it listens.
    while (m_process.state() != QProcess::NotRunning && !m_process.canReadLine())
        m_process.waitForReadyRead(10000);
    const QByteArray port = m_process.readLine().trimmed();
    if (!port.isEmpty())
        m_endpoint = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port);
}

int FakeProviderProcess::requestsAnswered() const
{
    QTcpSocket socket;
    // The port is the last ':' section of the endpoint; with no endpoint it parses as 0, the
    // connection fails and the result is -1.
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_endpoint.section(u':', -1).toUInt()));
    if (!socket.waitForConnected(5000))
        return -1;
    // "Connection: close" makes the server end the reply, so the read loop stops at the close
    // rather than only after five idle seconds.
    socket.write("GET /_fake/stats HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    const qsizetype at = answer.indexOf("\"requests\":");
    // 11 is the length of "requests": with its quotes and colon. For example, {"requests":7}
    // leaves "7}", which splits to "7" and gives 7.
    return at < 0 ? -1 : answer.mid(at + 11).split('}').first().toInt();
}

FakeProviderProcess::~FakeProviderProcess()
{
    // Killing and then waiting keeps the provider from outliving the test object.
    m_process.kill();
    m_process.waitForFinished(5000);
}

HeadlessHome::HeadlessHome()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary folder");
    for (const QString& folder : {storageFolder(), documentsFolder(), tempFolder(), path(QStringLiteral("runtime"))})
        QDir().mkpath(folder);
    // The runtime folder is made owner-only, as programs expect XDG_RUNTIME_DIR to be.
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString HeadlessHome::path(const QString& relative) const
{
    // An empty relative path means the home itself.
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + relative;
}

void HeadlessHome::write(const QString& relative, const QByteArray& bytes) const
{
    // The parent folders are created first, so nested paths such as
    // .config/Pricegleaner/settings.ini can be written into a fresh home.
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    QFile f(path(relative));
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path(relative)));
    f.write(bytes);
}

QByteArray HeadlessHome::read(const QString& relative) const
{
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void HeadlessHome::writeSettings(const QStringList& lines) const
{
    // The last line also ends in CR LF.
    write(QStringLiteral(".config/Pricegleaner/settings.ini"),
          (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void HeadlessHome::writeList(const QString& name, const QStringList& entries) const
{
    // Unlike the settings, the list gets no line end after its last entry.
    write(QStringLiteral(".local/share/Pricegleaner/") + name + QStringLiteral(" List.csv"),
          entries.join(QStringLiteral("\r\n")).toUtf8());
}

void HeadlessHome::prepare(QProcess& program, const QStringList& arguments, const QString& endpoint,
                           const QString& now) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Dropping the display, platform, XDG search paths and any inherited clock keeps the host's
    // session out of the run.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DOCUMENTS_DIR",
                                 "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "PRICEGLEANER_NOW"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TEMP"), tempFolder());
    env.insert(QStringLiteral("TMPDIR"), tempFolder());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // A scheduled shutdown only says what it would do.
    env.insert(QStringLiteral("PRICEGLEANER_SHUTDOWN"), QStringLiteral("log"));
    // With no fixed time, the program uses the real clock.
    if (!now.isEmpty())
        env.insert(QStringLiteral("PRICEGLEANER_NOW"), now);
    for (const char* source : {"TIINGO", "ALPHAVANTAGE", "MARKETDATA", "MARKETSTACK", "EODHD", "MARKETWATCH"}) {
        const QString variable = QStringLiteral("PRICEGLEANER_ENDPOINT_") + QString::fromLatin1(source);
        // Without a fake provider no request may leave the machine: an address nobody listens on.
        env.insert(variable, endpoint.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : endpoint);
    }
    program.setProcessEnvironment(env);
    program.setProgram(qEnvironmentVariable("PRICEGLEANER_BINARY"));
    program.setArguments(arguments);
}

ProgramRun HeadlessHome::run(const QStringList& arguments, const QString& endpoint, const QString& now,
                             const QByteArray& input) const
{
    QProcess program;
    prepare(program, arguments, endpoint, now);
    program.start();
    // Closing the write channel gives the program end-of-input, right away when input is empty.
    program.write(input);
    program.closeWriteChannel();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return {-1, QString(), QStringLiteral("the program did not finish within 30 seconds")};
    }
    // A crash gives -1, the same as a timeout, so callers never see a signal as an exit code.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

bool AskOwnProgramToStop(QProcess& program, int signal)
{
    // Only SIGTERM and SIGINT are sent, and only to a child that runs and has a process id.
    if ((signal != SIGTERM && signal != SIGINT) || program.state() != QProcess::Running || program.processId() <= 0)
        return false;
    return ::kill(static_cast<pid_t>(program.processId()), signal) == 0;
}

QMap<QString, QByteArray> FilesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files are included so that dot-files count too; sub-folders are not listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        // An unreadable file still appears under its name, with marker bytes that will not match
        // expected contents.
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

QString FileDifference(const QMap<QString, QByteArray>& actual, const QMap<QString, QByteArray>& expected)
{
    QStringList missing;
    QStringList extra;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (!actual.contains(it.key()))
            missing << it.key();
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        if (!expected.contains(it.key()))
            extra << it.key();
    // Name mismatches are reported before any contents are compared.
    if (!missing.isEmpty() || !extra.isEmpty())
        return QStringLiteral("missing files: [%1]; unexpected files: [%2]")
            .arg(missing.join(QStringLiteral(", ")), extra.join(QStringLiteral(", ")));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QByteArray& want = it.value();
        const QByteArray& got = actual.value(it.key());
        if (got == want)
            continue;
        // Lines split after LF so that CR and a missing final line end show up in the message.
        qsizetype at = 0;
        int line = 1;
        while (at < want.size() && at < got.size() && want.at(at) == got.at(at)) {
            if (want.at(at) == '\n')
                ++line;
            ++at;
        }
        // This is the start of the differing line, shared by both files since they agree up to at.
        // In the example it is lastIndexOf('\n', 1) + 1 = 2.
        const qsizetype start = want.lastIndexOf('\n', at - 1) + 1;
        auto lineAt = [start](const QByteArray& bytes) {
            const qsizetype end = bytes.indexOf('\n', start);
            return QString::fromUtf8(
                bytes.mid(start, end < 0 ? -1 : end - start + 1).toPercentEncoding(" ,.;:-_'()<>/"));
        };
        return QStringLiteral("%1 differs at line %2 (byte %3):\n  actual:   %4\n  expected: %5")
            .arg(it.key())
            .arg(line)
            .arg(at)
            .arg(lineAt(got), lineAt(want));
    }
    // An empty string means both sets match.
    return {};
}
