#include "app/ApiKeyCommand.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/MainView.h"
#include "desktop/SystemDesktop.h"
#include "gui/DesktopShell.h"
#include "gui/Icons.h"
#include "gui/QtDialogs.h"
#include "gui/frmPricegleaner.h"
#include "messages/HeadlessDialogs.h"
#include "platform/MemoryTuning.h"
#include "platform/PlatformFolders.h"
#include "platform/ProcessSetup.h"
#include "platform/SecretInput.h"
#include "platform/StopSignals.h"
#include "settings/ProgramPaths.h"
#include "state/AppState.h"
#include "state/Version.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {
void PrintTo(std::FILE* stream, const QString& text)
{
    QString unixText = text;
    unixText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = unixText.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// No display, or Qt told to draw nowhere: the same program runs without windows or questions. So
// it does when DISPLAY names an X server that does not answer (Qt would abort), saying so once.
bool Headless()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !(platform.isEmpty() || platform.startsWith("xcb")))
        return false;
    if (display.isEmpty())
        return platform.isEmpty();
    if (X11DisplayReachable(display.constData()))
        return false;
    std::fprintf(stderr, "%s: no X server answers at DISPLAY=%s; running without windows\n",
                 qPrintable(Version::ProductName), display.constData());
    return true;
}

// The command-line help with the lists a "/lst," can name, as standard output shows it.
QString HelpWithLists(const QString& taal, const QString& listFolder)
{
    return HelpWithListNames(CommandLineHelp(taal), DownloadListNamesIn(listFolder));
}

// --help and --version answer at once, the Unix way; --help looks for the lists without making
// any folder.
int AnswerOption(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintTo(stdout, Version::ProductName + u' ' + Version::Number());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            const QCoreApplication app(argc, argv);
            PrintTo(stdout, HelpWithLists(DefaultLanguage(), DownloadListFolder(PlatformFolders::System())));
            return 0;
        }
    }
    return -1;
}

// The command line as the program reads it: its arguments after its name, joined by blanks.
QString CommandLine(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ');
}

// Without a display the program needs no window system: it runs the same start-up and the same
// download on a core application, and builds no widget at all.
int RunHeadless(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const SystemDesktop desktop;

    AppState state;
    HeadlessView view(state);
    Application program(state, PlatformFolders::System(), CommandLine(QCoreApplication::arguments()), view);
    // SIGTERM or SIGINT is the run's Stop: it winds down, says how it ended and exits as any run.
    const StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopAsked, &app, [&program] { program.StopSignalled(); });
    if (!program.Load())
        return 1;  // what failed has been said on standard error
    if (!state.bCmdLine) {
        // Unattended runs need a valid command line; without one there is nothing to do.
        PrintTo(stdout, HelpWithLists(state.strTaal, state.sDownloadListPath));
        return 2;
    }
    program.StartUnattendedRun(0);
    if (state.bHelpShown) {
        PrintTo(stdout, HelpWithLists(state.strTaal, state.sDownloadListPath));
        return 0;
    }
    // 0 every code written, 3 some written and some failed, 1 nothing written.
    return program.exitCode();
}

// "--set-key SOURCE": the key comes from standard input and goes into the settings file; no
// window and no run, with a display or without.
int SetKey(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    AppState state;
    return SetApiKeyCommand(state, PlatformFolders::System(), QCoreApplication::arguments().mid(2), ReadSecretLine);
}

int RunWithWindows(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Every window and dialog takes this icon; the desktop entry names the same one.
    QApplication::setWindowIcon(Icons::Program());
    QGuiApplication::setDesktopFileName(QStringLiteral("example.pricegleaner.Pricegleaner"));
    const SystemDesktop systemDesktop;

    AppState state;
    QtDialogs windowDialogs(state);
    DesktopShell desktop;
    installDialogs(&windowDialogs);
    installShell(&desktop);

    frmPricegleaner window(state, PlatformFolders::System(), CommandLine(QApplication::arguments()));
    windowDialogs.setOwner(&window);
    window.Form_Load();
    window.show();
    // Once the window is there, a signal to stop is its Stop, or its close; before, nothing of the
    // user's is at stake and the signal ends the program as it would any other.
    const StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopAsked, &window, [&window] { window.StopSignalled(); });
    if (state.bCmdLine)
        QTimer::singleShot(0, &window, [&] { window.StartUnattendedRun(); });
    return app.exec();
}
}  // namespace

int main(int argc, char** argv)
{
    TuneMemoryAllocator();
    IgnoreWriteSignals();
    QCoreApplication::setApplicationName(Version::ProductName);
    QCoreApplication::setApplicationVersion(Version::Number());
    if (const int answered = AnswerOption(argc, argv); answered >= 0)
        return answered;
    if (!SettleHomeFolder()) {
        // Every folder of the program's own lies in the home; without one they would land in "/".
        std::fprintf(stderr,
                     "%s: no home folder: HOME is not set and the password database names none for this user; "
                     "set HOME to the folder where %s may keep its settings and lists\n",
                     qPrintable(Version::ProductName), qPrintable(Version::ProductName));
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--set-key") == 0)
        return SetKey(argc, argv);
    return Headless() ? RunHeadless(argc, argv) : RunWithWindows(argc, argv);
}
