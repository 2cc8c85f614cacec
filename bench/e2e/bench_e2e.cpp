// The whole job end to end: the real program, headless, downloads N codes x D days of Tiingo daily
// answers from the fake provider (generated, see tests/fakeprovider/GeneratedAnswers.h), converts
// them and writes one file per stock in the "MetaStock ASCII 7 columns" layout. The yardstick
// (bench_e2e_floor) then does the same job in the most direct way: it fetches the same requests
// over one kept-alive connection, converts each answer in one pass over its bytes and writes the
// same files. Both are measured the same way, as a child process (wall clock; CPU, peak memory
// from wait4). Outside the timed runs the program's files are checked (their count, and the lines
// of a few against the generated answers), and every one of them must equal the yardstick's file
// of the same name, byte for byte. Last, bench_e2e_qtfetch sends the same requests over Qt Network,
// the program's HTTP layer, and only keeps the answers in one file: what that layer alone costs.
// Then the unattended start without a display: the program, on a list of two codes, is pointed at
// a socket of the benchmark's own, which times the moment just before it starts up to its first
// request line and answers every request with a 404, so that the rest of the run ends at once; the
// median of a few runs. Then a long list (short answers): codes per second at its start and at its
// end, and peak memory.
//
//   bench_e2e [--codes N] [--days D] [--startup-runs R] [--list-codes M] [--list-days D] [--work FOLDER]
//             [--program PATH] [--latency SECONDS] [--connections C]
//
// --program measures another build of the program (such as one kept from before a change).
// --latency holds every answer of the fake provider that long (a distant server's round trip);
// --connections is the program's "Requests at once" and the yardstick's number of connections.
// Defaults: 500 codes x 5,000 days, 5 starts, a list of 100,000 codes x 5 days (--codes 0,
// --startup-runs 0 and --list-codes 0 leave each out).
// Exits 1 when a run fails, the program's files are wrong or differ from the yardstick's.
#include "GeneratedAnswers.h"
#include "PlainHttp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {
struct Options {
    int codes = 500;
    int days = 5000;
    int listCodes = 100000;
    int listDays = 5;
    int startupRuns = 5;
    QString work = QDir::tempPath();
    QString program = QStringLiteral(PG_PROGRAM);
    QString latency = QStringLiteral("0");  // seconds
    int connections = 1;
};

struct Usage {
    int exitCode = -1;
    double wall = 0;    // seconds
    double cpu = 0;     // user + system seconds
    double peakMb = 0;  // the largest resident set
};

using Clock = std::chrono::steady_clock;

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// A child process and the moment just before it was started.
struct Child {
    pid_t pid = -1;
    Clock::time_point start;
};

// Starts `arguments` with `environment`, its standard output and error in the file `log`.
Child Start(const QStringList& arguments, const std::vector<std::string>& environment, const QString& log)
{
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = environment;
    std::vector<char*> envp;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string logName = log.toStdString();

    Child child;
    child.start = Clock::now();
    child.pid = ::fork();
    if (child.pid == 0) {
        if (std::freopen(logName.c_str(), "w", stdout) && std::freopen(logName.c_str(), "a", stderr))
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

// Waits for `child` to end; `whileRunning` is called every 25 ms until then (often enough for the
// long list's rates, whose tenths last a few seconds, to be timed to within 1%). The end is seen
// the moment it comes (the child's pidfd turns readable), so the wall time is not rounded up.
constexpr std::chrono::milliseconds kPollInterval{25};

Usage Wait(
    const Child& child, const std::function<void()>& whileRunning = [] {})
{
    Usage usage;
    if (child.pid <= 0)
        return usage;
    const int pidfd = int(::syscall(SYS_pidfd_open, child.pid, 0));
    int status = 0;
    rusage resources{};
    // Without a pidfd (an old kernel) the end is looked for every millisecond.
    auto next = Clock::now();
    while (::wait4(child.pid, &status, WNOHANG, &resources) == 0) {
        if (Clock::now() >= next) {
            whileRunning();
            next += kPollInterval;
        }
        pollfd ended{pidfd, POLLIN, 0};
        if (pidfd < 0 || ::poll(&ended, 1, int(kPollInterval.count())) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (pidfd >= 0)
        ::close(pidfd);
    usage.wall = std::chrono::duration<double>(Clock::now() - child.start).count();
    usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usage.cpu = Seconds(resources.ru_utime) + Seconds(resources.ru_stime);
    usage.peakMb = static_cast<double>(resources.ru_maxrss) / 1024.0;
    return usage;
}

QString Code(int index)
{
    return QStringLiteral("B%1").arg(index, 6, 10, QLatin1Char('0'));
}

// The fake provider with generated answers, for as long as this object lives.
class Provider {
public:
    Provider(int days, const QString& latency)
    {
        m_process.start(QStringLiteral(FAKEPROVIDER_BINARY),
                        {QStringLiteral("--generate-days"), QString::number(days), QStringLiteral("--delay"), latency});
        while (m_process.state() != QProcess::NotRunning && !m_process.canReadLine())
            m_process.waitForReadyRead(10000);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~Provider()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    // Data requests answered so far (by /_fake/stats), -1 when it cannot tell.
    int requests() const
    {
        PlainHttp http(m_port);
        std::string body;
        if (!http.get("/_fake/stats", body))
            return -1;
        const size_t at = body.find("\"requests\":");
        return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + 11);
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// A home for the program: settings for one file per stock in the MetaStock 7-column layout, and
// the list "Bench" of `codes` codes.
class Home {
public:
    Home(const Options& o, int codes)
        : m_program(o.program), m_dir(o.work + QStringLiteral("/pricegleaner-bench.XXXXXX"))
    {
        for (const char* folder : {"quotes", "tmp", "runtime", ".config/Pricegleaner", ".local/share/Pricegleaner"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        const QStringList settings = {
            QStringLiteral("Taal=English"),
            QStringLiteral("TA-program=MetaStock ASCII 7 columns"),
            QStringLiteral("Output-formaat=Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,"),
            QStringLiteral("Datum-formaat=YYYYMMDD"),
            QStringLiteral("Scheiding=,"),
            QStringLiteral("Decimaal=."),
            QStringLiteral("Ascending dates=1"),
            QStringLiteral("AddHeader=0"),
            QStringLiteral("OneFilePerStock=True"),
            QStringLiteral("All in one file=False"),
            QStringLiteral("OpslagPad=") + path(QStringLiteral("quotes/")),
            QStringLiteral("TempPad=") + path(QStringLiteral("tmp/")),
            QStringLiteral("Automatic file name=True"),
            QStringLiteral("CodeFN=1"),
            QStringLiteral("NameFN=0"),
            QStringLiteral("DateFN=0"),
            QStringLiteral("Overwrite=1"),
            QStringLiteral("Append files=0"),
            QStringLiteral("File extension=txt"),
            QStringLiteral("RawData=False"),
            QStringLiteral("No quotes found=0"),
            QStringLiteral("Show notifications=0"),
            QStringLiteral("DlSource=Tiingo"),
            QStringLiteral("Requests at once=") + QString::number(o.connections),
            QStringLiteral("Tiingo API key=fake-key")};
        Write(QStringLiteral(".config/Pricegleaner/settings.ini"),
              settings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QStringList list;
        for (int i = 0; i < codes; ++i)
            list << Code(i) + QStringLiteral(",Company ") + QString::number(i);
        Write(QStringLiteral(".local/share/Pricegleaner/Bench List.csv"), list.join(QStringLiteral("\r\n")));
    }

    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    std::vector<std::string> environment(int port) const
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM"
                && name.rfind("XDG_", 0) != 0 && name.rfind("PRICEGLEANER_", 0) != 0 && name != "HOME"
                && name != "TMPDIR" && name != "TEMP" && name != "LC_ALL")
                env.push_back(entry);
        }
        auto add = [&env](const char* name, const QString& value) {
            env.push_back(std::string(name) + '=' + value.toStdString());
        };
        add("HOME", m_dir.path());
        add("XDG_CONFIG_HOME", path(QStringLiteral(".config")));
        add("XDG_DATA_HOME", path(QStringLiteral(".local/share")));
        add("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
        add("TEMP", path(QStringLiteral("tmp")));
        add("TMPDIR", path(QStringLiteral("tmp")));
        add("LC_ALL", QStringLiteral("C.UTF-8"));
        add("PRICEGLEANER_NOW", QStringLiteral("2024-01-31T18:00:00"));
        add("PRICEGLEANER_ENDPOINT_TIINGO", QStringLiteral("http://127.0.0.1:%1").arg(port));
        // A benchmark never powers the machine off, whatever its settings say.
        add("PRICEGLEANER_SHUTDOWN", QStringLiteral("log"));
        return env;
    }

    // Starts the program on the list "Bench" with the whole period, headless.
    Child start(int port) const
    {
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Start({m_program, QStringLiteral("/src,tiingo"), QStringLiteral("/date1,1990-01-02"),
                      QStringLiteral("/date2,2024-01-31"), QStringLiteral("/lst,Bench")},
                     environment(port), path(QStringLiteral("program.log")));
    }

    Usage run(
        int port, const std::function<void()>& whileRunning = [] {}) const
    {
        return Wait(start(port), whileRunning);
    }

private:
    void Write(const QString& relative, const QString& text) const
    {
        QFile f(path(relative));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QString m_program;
    QTemporaryDir m_dir;
};

// The program's file for `code` as it must be: the generated answer's adjusted columns.
QByteArray ExpectedFile(const GeneratedTiingo& answers, const QString& code)
{
    QByteArray out;
    const QList<QByteArray> lines = answers.answer(code).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(',');
        if (f.size() < 11)
            continue;
        out += code.toLatin1() + ',' + QByteArray(f[0]).replace("-", "") + ',' + f[9] + ',' + f[7] + ',' + f[8] + ','
               + f[6] + ',' + f[10] + "\r\n";
    }
    return out;
}

// Empty when the program left one file per code and a few of them hold what they must.
QString CheckFiles(const QString& folder, int codes, int days)
{
    const QStringList names = QDir(folder).entryList(QDir::Files);
    if (names.size() != codes)
        return QStringLiteral("%1 files in %2, expected %3").arg(names.size()).arg(folder).arg(codes);
    const GeneratedTiingo answers(days);
    for (const int index : {0, codes / 2, codes - 1}) {
        const QString code = Code(index);
        QFile f(folder + u'/' + code + QStringLiteral(".txt"));
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("no file %1 among %2").arg(f.fileName(), names.value(0));
        const QByteArray got = f.readAll();
        const QByteArray want = ExpectedFile(answers, code);
        if (got != want)
            return QStringLiteral("%1 differs from the generated answer (%2 bytes, expected %3):\n%4\nexpected\n%5")
                .arg(f.fileName())
                .arg(got.size())
                .arg(want.size())
                .arg(QString::fromUtf8(got.left(200)), QString::fromUtf8(want.left(200)));
    }
    return {};
}

// The first of `names` that is not among `others`, empty when there is none.
QString FirstMissing(const QStringList& names, const QStringList& others)
{
    const QSet<QString> present(others.begin(), others.end());
    for (const QString& name : names)
        if (!present.contains(name))
            return name;
    return {};
}

// Empty when the folders `program` and `floor` hold files of the same names, byte for byte equal.
QString CompareFolders(const QString& program, const QString& floor)
{
    const QStringList names = QDir(program).entryList(QDir::Files);
    const QStringList floorNames = QDir(floor).entryList(QDir::Files);
    if (const QString name = FirstMissing(names, floorNames); !name.isEmpty())
        return QStringLiteral("the yardstick wrote no %1 (%2)").arg(name, floor);
    if (const QString name = FirstMissing(floorNames, names); !name.isEmpty())
        return QStringLiteral("the program wrote no %1 (%2)").arg(name, program);
    for (const QString& name : names) {
        QFile mine(program + u'/' + name);
        QFile theirs(floor + u'/' + name);
        if (!mine.open(QIODevice::ReadOnly) || !theirs.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(name);
        const QByteArray a = mine.readAll();
        const QByteArray b = theirs.readAll();
        if (a != b)
            return QStringLiteral(
                       "%1 differs from the yardstick's (%2 bytes, the yardstick's %3, first difference at byte %4)")
                .arg(mine.fileName())
                .arg(a.size())
                .arg(b.size())
                .arg(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    }
    return {};
}

bool WholeJob(const Options& o)
{
    Provider provider(o.days, o.latency);
    if (provider.port() == 0)
        return std::fprintf(stderr, "the fake provider did not start\n"), false;
    const Home home(o, o.codes);
    const Usage program = home.run(provider.port());
    if (program.exitCode != 0)
        return std::fprintf(stderr, "the program ended with %d (log: %s)\n", program.exitCode,
                            qPrintable(home.path(QStringLiteral("program.log")))),
               false;
    if (const QString wrong = CheckFiles(home.path(QStringLiteral("quotes")), o.codes, o.days); !wrong.isEmpty())
        return std::fprintf(stderr, "%s\n", qPrintable(wrong)), false;

    QStringList targets;
    for (int i = 0; i < o.codes; ++i)
        targets << QStringLiteral(
                       "%1 /tiingo/daily/%1/prices?startDate=1990-01-02&endDate=2024-01-31&format=csv&token=fake-key")
                       .arg(Code(i));
    QFile list(home.path(QStringLiteral("targets")));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    list.write((targets.join(u'\n') + u'\n').toUtf8());
    list.close();
    const QString floorFolder = home.path(QStringLiteral("floor"));
    QDir().mkpath(floorFolder);
    const Usage floor = Wait(Start({QStringLiteral(PG_FLOOR), QString::number(provider.port()), list.fileName(),
                                    floorFolder, QString::number(o.connections)},
                                   home.environment(provider.port()), home.path(QStringLiteral("floor.log"))));
    if (floor.exitCode != 0)
        return std::fprintf(stderr, "the yardstick failed (%d)\n", floor.exitCode), false;
    if (const QString wrong = CompareFolders(home.path(QStringLiteral("quotes")), floorFolder); !wrong.isEmpty())
        return std::fprintf(stderr, "%s\n", qPrintable(wrong)), false;
    const Usage http = Wait(Start({QStringLiteral(PG_QTFETCH), QString::number(provider.port()), list.fileName(),
                                   home.path(QStringLiteral("answers.csv"))},
                                  home.environment(provider.port()), home.path(QStringLiteral("qtfetch.log"))));
    if (http.exitCode != 0)
        return std::fprintf(stderr, "the fetch over Qt Network failed (%d)\n", http.exitCode), false;

    std::printf("whole job, %d codes x %d days, latency %ss, %d connection(s) (files checked, equal to the "
                "yardstick's)\n",
                o.codes, o.days, qPrintable(o.latency), o.connections);
    std::printf("%-12s %10s %10s %10s\n", "", "program", "floor", "ratio");
    std::printf("%-12s %9.2fs %9.2fs %9.2fx\n", "wall", program.wall, floor.wall, program.wall / floor.wall);
    std::printf("%-12s %9.2fs %9.2fs %9.2fx\n", "CPU", program.cpu, floor.cpu, program.cpu / floor.cpu);
    std::printf("%-12s %8.1fMB %8.1fMB %9.2fx\n", "peak memory", program.peakMb, floor.peakMb,
                program.peakMb / floor.peakMb);
    std::printf("the same requests over Qt Network, answers into one file, nothing converted: wall %.2fs (%.2fx the "
                "floor), CPU %.2fs (%.2fx)\n",
                http.wall, http.wall / floor.wall, http.cpu, http.cpu / floor.cpu);
    return true;
}

// Seconds at which the request count crossed `count`, from the polled samples (linear in between).
double TimeOf(const std::vector<std::pair<double, int>>& samples, int count)
{
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i].second >= count) {
            const auto [t0, c0] = samples[i - 1];
            const auto [t1, c1] = samples[i];
            return c1 == c0 ? t1 : t0 + (t1 - t0) * (count - c0) / (c1 - c0);
        }
    return samples.empty() ? 0 : samples.back().first;
}

bool LongList(const Options& o)
{
    Provider provider(o.listDays, o.latency);
    const Home home(o, o.listCodes);
    std::vector<std::pair<double, int>> samples;
    const Clock::time_point start = Clock::now();
    const Usage program = home.run(provider.port(), [&] {
        samples.emplace_back(std::chrono::duration<double>(Clock::now() - start).count(), provider.requests());
    });
    samples.emplace_back(program.wall, provider.requests());
    if (program.exitCode != 0)
        return std::fprintf(stderr, "the program ended with %d on the long list\n", program.exitCode), false;
    if (const QString wrong = CheckFiles(home.path(QStringLiteral("quotes")), o.listCodes, o.listDays);
        !wrong.isEmpty())
        return std::fprintf(stderr, "%s\n", qPrintable(wrong)), false;
    const int tenth = o.listCodes / 10;
    const double startRate = tenth / (TimeOf(samples, tenth) - TimeOf(samples, 1));
    const double endRate = tenth / (TimeOf(samples, o.listCodes) - TimeOf(samples, o.listCodes - tenth));
    std::printf("long list, %d codes x %d days (files checked): %.1f s wall, %.1f s CPU, peak memory %.1f MB\n",
                o.listCodes, o.listDays, program.wall, program.cpu, program.peakMb);
    std::printf("codes per second: %.0f over the first tenth, %.0f over the last tenth (%.0f%%)\n", startRate, endRate,
                100.0 * endRate / startRate);
    return true;
}

constexpr auto kStartupLimit = std::chrono::seconds(20);

// True when `child` has ended (it stays to be reaped by Wait).
bool Ended(const Child& child)
{
    siginfo_t info{};
    return ::waitid(P_PID, child.pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Waits until `fd` can be read, false when `child` ended or its time ran out before.
bool Readable(int fd, const Child& child)
{
    pollfd ready{fd, POLLIN, 0};
    while (Clock::now() - child.start < kStartupLimit) {
        if (::poll(&ready, 1, 10) > 0)
            return true;
        if (Ended(child))
            return false;
    }
    return false;
}

// Seconds from just before `child` started to the moment the line of its next request on
// `listener` came in; the request is answered with a 404. -1 when none came.
double AnswerRequest(int listener, const Child& child)
{
    if (!Readable(listener, child))
        return -1;
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return -1;
    std::string received;
    char chunk[4096];
    while (received.find("\r\n") == std::string::npos) {
        const ssize_t got = Readable(connection, child) ? ::read(connection, chunk, sizeof chunk) : -1;
        if (got <= 0)
            return ::close(connection), -1;
        received.append(chunk, static_cast<size_t>(got));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - child.start).count();
    const std::string_view answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    if (::write(connection, answer.data(), answer.size()) < 0)
        std::perror("answering a request");
    ::close(connection);
    return seconds;
}

// Seconds from just before the program of `home` starts to its first request line, -1 when none
// came. Its further requests get the same 404 (a refused connection would be retried for seconds),
// and the time it then takes to end does not count.
double StartToFirstRequest(const Home& home)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* const name = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener, name, size) != 0 || ::listen(listener, 8) != 0 || ::getsockname(listener, name, &size) != 0)
        return ::close(listener), -1;
    const Child child = home.start(ntohs(address.sin_port));
    const double seconds = AnswerRequest(listener, child);
    // Past the time limit the port closes: refused, the program's last requests fail and it ends
    // by itself. The benchmark never signals it.
    int open = listener;
    Wait(child, [&] {
        if (open < 0)
            return;
        if (Clock::now() - child.start > kStartupLimit) {
            std::fprintf(stderr, "the program (pid %d) is still running after %lld s; waiting for it to end\n",
                         int(child.pid), static_cast<long long>(kStartupLimit.count()));
            ::close(open);
            open = -1;
        } else if (pollfd ready{open, POLLIN, 0}; ::poll(&ready, 1, 0) > 0) {
            AnswerRequest(open, child);
        }
    });
    if (open >= 0)
        ::close(open);
    return seconds;
}

// The unattended start of a run without a display up to its first request, `o.startupRuns` times.
bool Startup(const Options& o)
{
    std::vector<double> ms;
    for (int run = 0; run < o.startupRuns; ++run) {
        const Home home(o, 2);
        const double seconds = StartToFirstRequest(home);
        if (seconds < 0) {
            QFile log(home.path(QStringLiteral("program.log")));
            return std::fprintf(stderr,
                                "the program ended or %lld s passed before its first request; its output:\n%s\n",
                                static_cast<long long>(kStartupLimit.count()),
                                log.open(QIODevice::ReadOnly) ? log.read(4000).constData() : ""),
                   false;
        }
        ms.push_back(seconds * 1000);
    }
    std::sort(ms.begin(), ms.end());
    const double median = (ms[(ms.size() - 1) / 2] + ms[ms.size() / 2]) / 2;
    std::printf("start to first request: median %.0f ms (%d run%s: %.0f..%.0f ms)\n", median, o.startupRuns,
                o.startupRuns == 1 ? "" : "s", ms.front(), ms.back());
    return true;
}

Options Parse(const QStringList& args)
{
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QStringLiteral("--codes"))
            o.codes = value.toInt();
        else if (name == QStringLiteral("--days"))
            o.days = value.toInt();
        else if (name == QStringLiteral("--list-codes"))
            o.listCodes = value.toInt();
        else if (name == QStringLiteral("--list-days"))
            o.listDays = value.toInt();
        else if (name == QStringLiteral("--startup-runs"))
            o.startupRuns = value.toInt();
        else if (name == QStringLiteral("--work"))
            o.work = value;
        else if (name == QStringLiteral("--program"))
            o.program = value;
        else if (name == QStringLiteral("--latency"))
            o.latency = value;
        else if (name == QStringLiteral("--connections"))
            o.connections = value.toInt();
    }
    return o;
}
}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Options o = Parse(app.arguments());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (o.codes > 0 && !WholeJob(o))
        return 1;
    if (o.startupRuns > 0 && !Startup(o))
        return 1;
    if (o.listCodes > 0 && !LongList(o))
        return 1;
    return 0;
}
