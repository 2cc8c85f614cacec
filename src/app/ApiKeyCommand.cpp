#include "app/ApiKeyCommand.h"

#include "app/Startup.h"
#include "messages/Dialogs.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "state/AppState.h"
#include "state/Sources.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>

#include <optional>

namespace {
// The sources that have an account, by the word "/src" knows them by.
std::optional<Source> AccountSource(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return std::nullopt;
    const auto source = SourceFromCommandLineName(arguments.constFirst().toLower());
    return source && RecordOf(*source).apiKey ? source : std::nullopt;
}

QString AccountSourceWords()
{
    QStringList words;
    for (const SourceRecord& record : Sources()) {
        if (record.apiKey)
            words.append(QLatin1String(record.commandLineName));
    }
    return words.join(QStringLiteral(", "));
}

bool SaveKeyLine(AppState& state, const SourceRecord& record, const QString& key)
{
    bool read = false;
    const QString content = ReadSettingsFile(state, read);
    if (!read)
        return false;
    return WriteSettingsFile(state, WithSettingsLine(content, KeyName(ApiKeyLine(record.source)), key));
}
}  // namespace

int SetApiKeyCommand(AppState& state, PlatformFolders folders, const QStringList& arguments,
                     const std::function<QString(const QString& prompt)>& readKey)
{
    ApplyLanguageTexts(state, DefaultLanguage());
    const auto source = AccountSource(arguments);
    if (!source) {
        ShowNotification(state.text(TextId::UnknownKeySource).arg(arguments.join(u' '), AccountSourceWords()));
        return 2;
    }
    const SourceRecord& record = RecordOf(*source);
    const QString key = readKey(state.text(TextId::KeyPrompt).arg(QLatin1String(record.name))).trimmed();
    if (key.isEmpty()) {
        ShowNotification(state.text(TextId::NoKeyOnInput));
        return 2;
    }
    // The settings file ends a value at "=": such a key could never be read back whole.
    if (key.contains(u'=')) {
        ShowNotification(state.text(TextId::KeyWithEquals));
        return 2;
    }
    // A first start writes the default settings here, as it would for the window.
    Startup startup(state, std::move(folders), {});
    if (!startup.LoadSettings() || !SaveKeyLine(state, record, key))
        return 1;  // what failed has been said
    ShowNotification(
        state.text(TextId::KeySaved).arg(QLatin1String(record.name), QDir::toNativeSeparators(state.sSettingsPath)));
    return 0;
}
