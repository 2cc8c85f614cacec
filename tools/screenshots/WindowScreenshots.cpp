// Pictures of the program's windows in both languages, for the help pages and for review: the
// main window, the download-list editor, the settings window's three pages, the search results,
// the schedule window, the two message boxes with a long text, and the run report with the chart of
// a file that holds a price off by a factor of 100 on one day.
//   window_screenshots <folder>        QT_SCALE_FACTOR=2 gives the 2x pictures.
// On a real display (xcb) each picture comes with one of the whole screen ("-screen"), which
// shows whether the window fits it. Run it with a temporary HOME: it writes the settings it shows.
#include "app/RunReport.h"
#include "gui/MyMsgbox.h"
#include "gui/frmEditList.h"
#include "gui/frmMsgBox.h"
#include "gui/frmPricegleaner.h"
#include "gui/frmRunReport.h"
#include "gui/frmSchedule.h"
#include "gui/frmSearchResults.h"
#include "gui/frmSettings.h"
#include "messages/HeadlessDialogs.h"
#include "platform/PlatformFolders.h"
#include "settings/ProgramPaths.h"
#include "state/AppState.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {
void WriteSettings(const QString& language)
{
    AppState paths;
    ProgramPaths(paths, PlatformFolders::System()).SetProgramPaths();
    QFile file(paths.sSettingsPath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(paths.sSettingsPath));
    QTextStream out(&file);
    out << "OpslagPad=" << paths.sDocumentsFolder << "Pricegleaner Downloads/\r\n"
        << "TempPad=" << paths.sSystemTempFolder << "\r\nTaal=" << language << "\r\n"
        << "TA-program=MetaStock ASCII 8 columns\r\nDatum-formaat=YYYYMMDD\r\nOneFilePerStock=1\r\n"
        << "Tiingo API key=0123456789abcdef\r\nDlSource=Tiingo\r\nAddHeader=1\r\n"
        << "Header=Code,Date,Open,High,Low,Close,Volume\r\n";
}

class Shots {
public:
    Shots(QString folder, QString language) : m_folder(std::move(folder)), m_language(std::move(language)) {}

    // "<folder>/<window>-<language>[-<page>]-<scale>x.png"
    void take(QWidget& window, const QString& name, const QString& page = {}) const
    {
        QApplication::processEvents();
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        const QString pagePart = page.isEmpty() ? QString() : u'-' + page;
        const QString file = QStringLiteral("%1/%2-%3%4-%5x.png").arg(m_folder, name, m_language, pagePart, scale);
        if (!window.grab().save(file))
            qFatal("cannot write %s", qPrintable(file));
        QTextStream(stdout) << file << " " << window.width() << "x" << window.height() << "\n";
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // The X server maps and paints the window a moment after it is shown.
            QEventLoop settle;
            QTimer::singleShot(300, &settle, &QEventLoop::quit);
            settle.exec();
            QString screenFile = file;
            screenFile.replace(QStringLiteral(".png"), QStringLiteral("-screen.png"));
            if (!window.screen()->grabWindow(0).save(screenFile))
                qFatal("cannot write %s", qPrintable(screenFile));
        }
    }

    // A modal window: pictured once it shows, then closed.
    void takeModal(const QString& name, const std::function<void()>& open) const
    {
        QTimer::singleShot(300, qApp, [this, name] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                qFatal("%s did not show", qPrintable(name));
            take(*modal, name);
            modal->close();
        });
        open();
    }

private:
    QString m_folder;
    QString m_language;
};

void SettingsPages(AppState& state, const Shots& shots)
{
    frmSettings window(state, MainWindowContext{0, QStringLiteral("US Dow Jones Ind. Av. 30 List.csv"), true}, {},
                       nullptr);
    if (!window.Form_Load())
        qFatal("the settings window did not load");
    window.show();
    const std::pair<SettingsForm::Page, const char*> pages[] = {{SettingsForm::Page::General, "general"},
                                                                {SettingsForm::Page::OutputFormat, "output"},
                                                                {SettingsForm::Page::Accounts, "accounts"}};
    for (const auto& [page, name] : pages) {
        window.ShowPage(page);
        shots.take(window, QStringLiteral("settings"), QLatin1String(name));
    }
}

void OtherWindows(AppState& state, frmPricegleaner& main, frmEditList& editor, const Shots& shots)
{
    auto* results = new frmSearchResults(state, &editor);
    results->Form_Load();
    results->AddResults({{QStringLiteral("AAPL,Apple Inc"), QStringLiteral("AAPL.US,Apple Inc"),
                          QStringLiteral("APLE,Apple Hospitality REIT Inc"), QStringLiteral("AAPL.MX,Apple Inc")},
                         4});
    results->show();
    shots.take(*results, QStringLiteral("searchresults"));
    results->close();
    editor.close();

    shots.takeModal(QStringLiteral("schedule"), [&] {
        frmSchedule schedule(
            state, [] {}, &main);
        schedule.Form_Load();
        schedule.exec();
    });
    const bool dutch = state.strTaal == QStringLiteral("Nederlands");
    const QString text = dutch
                             ? QStringLiteral("De koersen van 30 codes zijn geschreven in een map met een lange naam, "
                                              "een bestand per code, en het foutenlog noemt de codes zonder koersen "
                                              "voor de gevraagde dagen: zie het log voor het antwoord van de bron.")
                             : QStringLiteral("The quotes of 30 codes were written to a folder with a long name, "
                                              "one file per code, and the error log names the codes that had no "
                                              "quotes for the days asked for: see the log for the source's answer.");
    shots.takeModal(QStringLiteral("notification"), [&] {
        MyMsgbox box(&main, state.sDocumentsFolder);
        box.Show(text, false, true, QStringLiteral("Open folder with log-file"), false);
    });
    shots.takeModal(QStringLiteral("question"), [&] {
        frmMsgBox box(&main, state.strTaal);
        int defaultButton = 2;
        box.MsgCstm(text, QString(), 4, defaultButton, true, {QStringLiteral("Yes"), QStringLiteral("No")});
    });
}

// A half year of a code's quotes in the layout of the settings above, one day's close off by a
// factor of 100, and a report of a run that ended in every way but a rewrite.
void RunReportWindow(const AppState& state, frmPricegleaner& main, const Shots& shots)
{
    const QString file = state.strOpslagPad + QStringLiteral("AAPL.csv");
    QString text = QStringLiteral("Code,Date,Open,High,Low,Close,Volume\r\n");
    QDate day(2024, 1, 2);
    double close = 185.0;
    int days = 0;
    for (; day <= QDate(2024, 6, 28); day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        close *= 1.0 + 0.012 * std::sin(days * 0.7) + 0.004 * std::cos(days * 0.23);
        const double shown = days == 70 ? close / 100 : close;
        text += QStringLiteral("AAPL,D,%1,%2,%3,%4,%2,%5\r\n")
                    .arg(day.toString(QStringLiteral("yyyyMMdd")))
                    .arg(shown, 0, 'f', 2)
                    .arg(shown * 1.01, 0, 'f', 2)
                    .arg(shown * 0.99, 0, 'f', 2)
                    .arg(40000000 + 9000000 * std::sin(days * 1.3), 0, 'f', 0);
        ++days;
    }
    QDir().mkpath(state.strOpslagPad);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(file));
    out.close();
    const QList<ReportRow> rows{{QStringLiteral("AAPL"),
                                 QStringLiteral("Apple Inc"),
                                 CodeOutcome::Written,
                                 {},
                                 days,
                                 QDate(2024, 1, 2),
                                 QDate(2024, 6, 28),
                                 file},
                                {QStringLiteral("MSFT"),
                                 QStringLiteral("Microsoft Corp"),
                                 CodeOutcome::Appended,
                                 {},
                                 5,
                                 QDate(2024, 6, 24),
                                 QDate(2024, 6, 28),
                                 state.strOpslagPad + QStringLiteral("MSFT.csv")},
                                {QStringLiteral("IBM"),
                                 QStringLiteral("Intl Business Machines"),
                                 CodeOutcome::Failed,
                                 QStringLiteral("Error: the service could not handle this request"),
                                 0,
                                 {},
                                 {},
                                 {}},
                                {QStringLiteral("KO"),
                                 QStringLiteral("Coca-Cola Co"),
                                 CodeOutcome::NoQuotes,
                                 QStringLiteral("No data for this ticker"),
                                 0,
                                 {},
                                 {},
                                 {}},
                                {QStringLiteral("BRK/B"),
                                 QStringLiteral("Berkshire Hathaway B"),
                                 CodeOutcome::NotAsked,
                                 QStringLiteral("not asked: code not valid"),
                                 0,
                                 {},
                                 {},
                                 {}}};
    WriteReport(state, rows);
    frmRunReport* report = main.OpenRunReport();
    shots.take(*report, QStringLiteral("runreport"));
    report->close();
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: window_screenshots <folder>");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The first start's notices (a new default list) go to standard error instead of waiting.
    HeadlessDialogs quiet;
    installDialogs(&quiet);
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        const Shots shots(folder, language);
        WriteSettings(language);
        AppState state;
        frmPricegleaner main(state, PlatformFolders::System());
        if (!main.Form_Load())
            return 1;
        main.show();
        shots.take(main, QStringLiteral("main"));
        frmEditList* editor = main.OpenEditList();
        shots.take(*editor, QStringLiteral("editlist"));
        SettingsPages(state, shots);
        OtherWindows(state, main, *editor, shots);
        RunReportWindow(state, main, shots);
    }
    installDialogs(nullptr);
    return 0;
}
