// libFuzzer target: arbitrary bytes as "settings.ini" through the start-up's settings reader (read,
// corrected, the default file written when unusable), then through the masking of its secrets for
// the error log, which must keep every line end and never show a value after an "API Key=".
// Build as the conversion's target (see tests/convert/CMakeLists.txt) and run it on a folder that
// starts with a settings file (the default one a first start writes will do):
//   build-fuzz/tests/settings/fuzz_settings -max_total_time=600 CORPUS

#include "messages/SecretMasking.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsReader.h"
#include "state/AppState.h"
#include "support/SilentHandlers.h"
#include "support/TestHome.h"
#include "texts/Texts.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

qsizetype LineEnds(const QString& text)
{
    return text.count(u'\r') + text.count(u'\n');
}

// The masking keeps the line ends and leaves no secret value in clear.
void CheckMasking(const QString& text)
{
    const QString masked = RemoveApiKeys(text);
    if (LineEnds(masked) != LineEnds(text))
        std::abort();
    const qsizetype key = masked.indexOf(QStringLiteral("API Key="), 0, Qt::CaseInsensitive);
    if (key >= 0) {
        const QStringView after = QStringView(masked).mid(key + 8);
        const qsizetype end = after.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        const QStringView value = end < 0 ? after : after.left(end);
        if (!value.isEmpty() && value != u"********")
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentDialogs silent;
    static SilentSink sink;
    installDialogs(&silent);
    installErrorSink(&sink);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckMasking(QString::fromUtf8(bytes));

    TestHome home;
    home.write(QStringLiteral("config/Pricegleaner/settings.ini"), bytes);
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    ProgramPaths paths(state, home.folders);
    paths.SetProgramPaths();
    SettingsWindowHooks hooks;
    hooks.connected = [] { return true; };
    SettingsReader reader(state, paths, hooks);
    reader.ReadAndCorrectSettings();
    installErrorSink(nullptr);
    return 0;
}
