// Pictures of the settings window's three pages in both languages, for the help pages and for
// review: settings_screenshots <folder>. QT_SCALE_FACTOR=2 gives the 2x pictures.
#include "gui/frmSettings.h"
#include "platform/PlatformFolders.h"
#include "settings/ProgramPaths.h"
#include "state/AppState.h"
#include "texts/Texts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {
void WriteSettings(const AppState& state, const QString& language)
{
    QFile file(state.sSettingsPath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(state.sSettingsPath));
    QTextStream out(&file);
    out << "OpslagPad=" << state.sDocumentsFolder << "Pricegleaner Downloads/\r\n"
        << "TempPad=" << state.sSystemTempFolder << "\r\nTaal=" << language << "\r\n"
        << "TA-program=MetaStock ASCII 8 columns\r\nDatum-formaat=YYYYMMDD\r\nOneFilePerStock=1\r\n"
        << "Tiingo API key=0123456789abcdef\r\nAddHeader=1\r\nHeader=Code,Date,Open,High,Low,Close,Volume\r\n";
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: settings_screenshots <folder>");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        AppState state;
        ProgramPaths(state, PlatformFolders::System()).SetProgramPaths();
        state.strTaal = language;
        ApplyLanguageTexts(state, language);
        WriteSettings(state, language);
        frmSettings window(state, MainWindowContext{0, QStringLiteral("US Dow Jones Ind. Av. 30 List.csv"), true}, {},
                           nullptr);
        if (!window.Form_Load())
            return 1;
        window.show();
        const std::pair<SettingsForm::Page, const char*> pages[] = {{SettingsForm::Page::General, "general"},
                                                                    {SettingsForm::Page::OutputFormat, "output"},
                                                                    {SettingsForm::Page::Accounts, "accounts"}};
        for (const auto& [page, name] : pages) {
            window.ShowPage(page);
            QApplication::processEvents();
            const QString file =
                QStringLiteral("%1/settings-%2-%3-%4x.png").arg(folder, language, QLatin1String(name), scale);
            if (!window.grab().save(file))
                return 1;
            QTextStream(stdout) << file << " " << window.width() << "x" << window.height() << "\n";
        }
    }
    return 0;
}
