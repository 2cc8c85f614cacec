#include "settings/ExitSave.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLookup.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "state/Sources.h"

#include <QFileInfo>

#include <vector>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// Lines the exit save adds, in this order, when the file has no line with their key; their values
// are then set like those of the lines already there.
constexpr Key AddedWhenMissing[] = {
    Key::DlSource,  Key::MarketDataCredits, Key::TiingoCounter, Key::TiingoTimeCounter, Key::MarketStackUsed,
    Key::EodHdUsed, Key::CheckForUpdates,   Key::WindowX,       Key::WindowY,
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
    if (!source || !source->settingsName)
        source = &RecordOf(Source::AlphaVantage);
    return QString::fromLatin1(source->settingsName);
}

struct Replacement {
    Key key;
    Qt::CaseSensitivity keyCase;
    bool needsValue;  // only a line that has "=" (a bare key means "not remembered")
    QString value;
};

// The remembered selection of the main window.
std::vector<Replacement> SelectionReplacements(const ExitSelection& w)
{
    const auto number = [](int n) { return QString::number(n); };
    return {
        {Key::Today, Qt::CaseSensitive, true, number(w.latestQuotes ? 1 : 0)},
        {Key::DayStart, Qt::CaseSensitive, true, number(w.dayStart)},
        {Key::MonthStart, Qt::CaseSensitive, true, number(w.monthStart)},
        {Key::YearStart, Qt::CaseSensitive, true, number(w.yearStart)},
        {Key::DayEnd, Qt::CaseSensitive, true, number(w.dayEnd)},
        {Key::MonthEnd, Qt::CaseSensitive, true, number(w.monthEnd)},
        {Key::YearEnd, Qt::CaseSensitive, true, number(w.yearEnd)},
        {Key::CompleteList, Qt::CaseSensitive, true, number(w.completeList ? 1 : 0)},
        {Key::Fund, Qt::CaseSensitive, true, number(w.fund)},
    };
}

// The source, the counters, the update check and the window position.
std::vector<Replacement> StateReplacements(const AppState& state, const WindowPlace& place)
{
    const auto number = [](int n) { return QString::number(n); };
    const bool offLeft = place.leftTwips < -place.widthTwips;
    const QString now = Clock::now().toString(CounterTimeFormat);
    return {
        {Key::DlSource, Qt::CaseSensitive, false, SourceSetting(state)},
        {Key::MarketDataCredits, Qt::CaseSensitive, false, AfterFirstColon(state.sMktDataRateLimitRemaining)},
        {Key::TiingoCounter, Qt::CaseInsensitive, false, number(0)},
        {Key::TiingoTimeCounter, Qt::CaseInsensitive, false, now},
        {Key::TiingoDayCounter, Qt::CaseInsensitive, false, now},
        {Key::MarketStackUsed, Qt::CaseInsensitive, false, state.sMktStackRemaining},
        {Key::EodHdUsed, Qt::CaseInsensitive, false, QString()},
        {Key::CheckForUpdates, Qt::CaseInsensitive, false,
         state.bCheckForUpdates ? QStringLiteral("True") : QStringLiteral("False")},
        // A window entirely left of the screen comes back at 100 twips from the left and top.
        {Key::WindowX, Qt::CaseInsensitive, false, number(offLeft ? 100 : place.leftTwips)},
        {Key::WindowY, Qt::CaseInsensitive, false, number(offLeft ? 100 : place.topTwips)},
    };
}

void Replace(QString& line, const std::vector<Replacement>& replacements)
{
    const QString key = KeyOf(line);
    for (const Replacement& row : replacements) {
        const QString rowKey = KeyName(row.key);
        if (key.compare(rowKey, row.keyCase) == 0 && (!row.needsValue || line.contains(u'='))) {
            line = rowKey + u'=' + row.value;
            return;
        }
    }
}

// The lines of a settings text without its blank ones, and with a line for each state line the
// text lacks.
QStringList LinesWithStateKeys(const QString& current)
{
    QStringList lines = SplitSettingsLines(current);
    lines.removeAll(QString());
    for (const Key key : AddedWhenMissing) {
        if (!HasKey(lines, KeyName(key)))
            lines.append(KeyName(key) + u'=');
    }
    return lines;
}

// The list selector's position replaces the line wherever it stands, or is added at the end.
void SetListLine(QStringList& lines, int list)
{
    const QString lastUsedList = KeyName(Key::LastUsedList);
    const QString listLine = lastUsedList + u'=' + QString::number(list);
    const auto listAt =
        std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return KeyOf(line) == lastUsedList; });
    if (listAt != lines.end())
        *listAt = listLine;
    else
        lines.append(listLine);
}

QString Replaced(QStringList lines, const std::vector<Replacement>& replacements)
{
    for (QString& line : lines)
        Replace(line, replacements);
    return lines.join(CrLf);
}
}  // namespace

QString ExitSettingsText(const QString& current, const AppState& state, const ExitSelection& window)
{
    QStringList lines = LinesWithStateKeys(current);
    SetListLine(lines, window.list);
    std::vector<Replacement> replacements = SelectionReplacements(window);
    const std::vector<Replacement> stateLines = StateReplacements(state, window);
    replacements.insert(replacements.end(), stateLines.begin(), stateLines.end());
    return Replaced(lines, replacements);
}

QString WithStateLines(const QString& current, const AppState& state, const WindowPlace& place)
{
    return Replaced(LinesWithStateKeys(current), StateReplacements(state, place));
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
