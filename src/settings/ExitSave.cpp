#include "settings/ExitSave.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"

#include <QFileInfo>

#include <vector>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// Lines the exit save adds when the file has no line with their key.
const std::pair<const char*, const char*> Defaults[] = {
    {"DlSource", "Tiingo"},       {"Market Data Credits", "100"}, {"Tiingo Counter", "0"},
    {"Tiingo Time Counter", "0"}, {"Market Stack Used", "100"},   {"EODHD Used", "20"},
    {"Check for updates", "1"},   {"WindowX-pos", "100"},         {"WindowY-pos", "100"},
};

QString KeyOf(const QString& line)
{
    return line.section(u'=', 0, 0);
}

bool HasKey(const QStringList& lines, const QString& key)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return KeyOf(line) == key; });
}

QString SourceSetting(const AppState& state)
{
    const SourceRecord* source = SelectedSource(state);
    return QString::fromLatin1(source && source->settingsName ? source->settingsName : "AlphaV");
}

struct Replacement {
    const char* key;
    Qt::CaseSensitivity keyCase;
    bool needsValue;  // only a line that has "=" (a bare key means "not remembered")
    QString value;
};

std::vector<Replacement> Replacements(const AppState& state, const ExitSelection& w)
{
    const auto number = [](int n) { return QString::number(n); };
    const bool offLeft = w.leftTwips < -w.widthTwips;
    const QString now = Clock::now().toString(CounterTimeFormat);
    return {
        {"Today", Qt::CaseSensitive, true, number(w.latestQuotes ? 1 : 0)},
        {"DayStart", Qt::CaseSensitive, true, number(w.dayStart)},
        {"MonthStart", Qt::CaseSensitive, true, number(w.monthStart)},
        {"YearStart", Qt::CaseSensitive, true, number(w.yearStart)},
        {"DayEnd", Qt::CaseSensitive, true, number(w.dayEnd)},
        {"MonthEnd", Qt::CaseSensitive, true, number(w.monthEnd)},
        {"YearEnd", Qt::CaseSensitive, true, number(w.yearEnd)},
        {"CompleteList", Qt::CaseSensitive, true, number(w.completeList ? 1 : 0)},
        {"Fund", Qt::CaseSensitive, true, number(w.fund)},
        {"DlSource", Qt::CaseSensitive, false, SourceSetting(state)},
        {"Market Data Credits", Qt::CaseSensitive, false, AfterFirstColon(state.sMktDataRateLimitRemaining)},
        {"Tiingo Counter", Qt::CaseInsensitive, false, number(0)},
        {"Tiingo Time Counter", Qt::CaseInsensitive, false, now},
        {"Tiingo Day Counter", Qt::CaseInsensitive, false, now},
        {"Market Stack Used", Qt::CaseInsensitive, false, state.sMktStackRemaining},
        {"EODHD Used", Qt::CaseInsensitive, false, QString()},
        {"Check for updates", Qt::CaseInsensitive, false,
         state.bCheckForUpdates ? QStringLiteral("True") : QStringLiteral("False")},
        // A window entirely left of the screen comes back at 100 twips from the left and top.
        {"WindowX-pos", Qt::CaseInsensitive, false, number(offLeft ? 100 : w.leftTwips)},
        {"WindowY-pos", Qt::CaseInsensitive, false, number(offLeft ? 100 : w.topTwips)},
    };
}

void Replace(QString& line, const std::vector<Replacement>& replacements)
{
    const QString key = KeyOf(line);
    for (const Replacement& row : replacements) {
        const QString rowKey = QString::fromLatin1(row.key);
        if (key.compare(rowKey, row.keyCase) == 0 && (!row.needsValue || line.contains(u'='))) {
            line = rowKey + u'=' + row.value;
            return;
        }
    }
}
}  // namespace

QString ExitSettingsText(const QString& current, const AppState& state, const ExitSelection& window)
{
    QStringList lines = SplitSettingsLines(current);
    lines.removeAll(QString());
    for (const auto& [key, value] : Defaults) {
        if (!HasKey(lines, QString::fromLatin1(key)))
            lines.append(QString::fromLatin1(key) + u'=' + QString::fromLatin1(value));
    }
    const QString lastUsedList = QStringLiteral("Last used list");
    const QString listLine = lastUsedList + u'=' + QString::number(window.list);
    const auto listAt =
        std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return KeyOf(line) == lastUsedList; });
    if (listAt != lines.end())
        *listAt = listLine;
    else
        lines.append(listLine);
    const std::vector<Replacement> replacements = Replacements(state, window);
    for (QString& line : lines)
        Replace(line, replacements);
    return lines.join(CrLf);
}

bool SaveSettingsOnExit(const AppState& state, const ExitSelection& window)
{
    if (!state.bRememberDownloadSettings || state.bCmdLine)
        return false;
    bool read = false;
    const QString current = ReadSettingsFile(state, read);
    if (!read && QFileInfo::exists(state.sSettingsPath))
        return false;
    return WriteSettingsFile(state, ExitSettingsText(current, state, window));
}
