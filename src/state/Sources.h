#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

struct AppState;

// The data sources. MarketWatch is kept for the command lines that name it: it has no account and
// no requests, so a run with it downloads nothing.
enum class Source { Tiingo, AlphaVantage, MarketData, MarketStack, EodHd, MarketWatch };
inline constexpr std::size_t SourceCount = 6;  // the number of sources above

// How the program knows what is left of a source's quota: from a header of its answers (credits
// left), or by counting the valid answers itself (requests used).
struct SourceQuota {
    const char* header = nullptr;            // the answer header that carries the credits left
    QString AppState::*remaining = nullptr;  // that header's last line, whole, until the run shows its value
    bool trimmed = false;                    // the value is shown without the blank behind the colon
    int AppState::*used = nullptr;           // the valid answers counted
};

// What a plan lets the program ask of a source. Requests in flight at once: never more than
// `maximum`; `usual` is what suits the plan when nothing else is asked for. Requests started a
// minute: `perMinute` where the plan is known to set a number, else the number of the user's
// setting `perMinuteSetting` names, else none (0).
struct PlanLimits {
    int maximum = 1;
    int usual = 1;
    int perMinute = 0;
    int AppState::*perMinuteSetting = nullptr;
};

// "Requests at once" of the settings and of "/conn,N".
inline constexpr int MinRequestsAtOnce = 1;
inline constexpr int MaxRequestsAtOnce = 8;

// One source: what the rest of the program asks of it. Its URL templates and endpoint live with
// the download (download/Endpoints), its converter with the conversion (convert/SourceConverters).
struct SourceRecord {
    Source source;
    const char* name;             // the option in the window, "Source = ..." in the error log
    const char* settingsName;     // DlSource in the settings; nullptr: chosen only on the command line
    const char* commandLineName;  // "/src,<name>"
    bool acceptedOnCommandLine;   // a command line naming it can be valid (the help names these)
    QString AppState::*apiKey;    // nullptr: no account
    SourceQuota quota;            // neither header nor counter: the source tells no quota
    PlanLimits freePlan;
    PlanLimits paidPlan;
};

// Every source, in the order of Source.
std::span<const SourceRecord, SourceCount> Sources();
const SourceRecord& RecordOf(Source source);
// The record of the selected source; nullptr when none is selected.
const SourceRecord* SelectedSource(const AppState& state);

// The source a settings value or command-line word names exactly, if any.
std::optional<Source> SourceFromSettingsName(QStringView name);
std::optional<Source> SourceFromCommandLineName(QStringView name);

// A source the settings never name can be chosen only on the command line: the window hides its
// option and the error log calls it unknown.
bool ChosenOnlyOnCommandLine(const SourceRecord& record);

// Whether the settings say the source's account is on a paid plan. Only Alpha Vantage's plan is a
// setting; every other source counts as on its free plan.
bool OnPaidPlan(const AppState& state, Source source);

// The requests a run keeps in flight at once: what the settings or "/conn,N" ask, within what
// the source's plan allows.
int RequestsAtOnce(int asked, const SourceRecord& source, bool paidPlan);
// The same for the run the state is set up for: its source, its plan and what it asks.
int RequestsAtOnceOfRun(const AppState& state);
// The requests the run may start a minute at most, by its source's plan; 0 when no number is known.
int RequestsPerMinuteOfRun(const AppState& state);

// At least one source has an API key.
bool AnyApiKey(const AppState& state);

// Whether entry i of a table keyed by Source is the entry of source i, for every source.
template <class Entry> constexpr bool KeyedBySource(const std::array<Entry, SourceCount>& table)
{
    for (std::size_t i = 0; i < SourceCount; ++i) {
        if (table[i].source != static_cast<Source>(i))
            return false;
    }
    return true;
}
