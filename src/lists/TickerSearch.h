#pragma once

#include "state/Sources.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct AppState;

// What one search brought: the result lines, each "code,name" as a download-list entry (EODHD's
// code carries its exchange: "AAPL.US,Apple Inc"), or "Nothing found" once when the answer holds
// none; and the index of the answer's last line (the CSV header is line 0), which sizes the list.
struct SearchResults {
    QStringList lines;
    qsizetype lastLine = 0;
};

// The text listed for an answer without results, and for a line that holds no entry.
inline const QString NothingFound = QStringLiteral("Nothing found");

// The ticker search of the list editor without its windows: the rules of the search frame (the
// chosen source, the Search button, the bonds box) and the search itself, sent through GetHist to
// the chosen source and counted against that source's quota.
class TickerSearch {
public:
    // The sources that can be searched, in the order of the option buttons.
    static constexpr std::array<Source, 3> SearchSources{Source::Tiingo, Source::AlphaVantage, Source::EodHd};

    explicit TickerSearch(AppState& state) : m_state(state) {}

    // Option button `index` was chosen; any index outside the three chooses Tiingo.
    void ChooseSource(int index);
    // The source chosen when the editor opens: the main window's, when it can be searched and has
    // a key, else the first that has a key; none when none has.
    void ChooseDefaultSource();
    // The option button of the chosen source; -1 before a source is chosen.
    int sourceIndex() const;
    // The search text changed. Typing is never interrupted: the frame's title asks for a source
    // while none is chosen.
    void SetText(const QString& text) { m_text = text; }
    void SetBondsOnly(bool bondsOnly) { m_bondsOnly = bondsOnly; }

    std::optional<Source> source() const { return m_source; }
    bool searchEnabled() const { return m_source && !m_text.isEmpty(); }
    bool bondsShown() const { return m_source == Source::EodHd; }
    // "Search with " and the chosen source's name; empty before a source is chosen.
    QString searchToolTip() const;
    // The search frame's title: "Search for ticker using " and the chosen source's name, or the
    // request to choose a source.
    QString frameTitle() const;

    // Asks the chosen source. Nothing when the source refused (its reason is shown to the user) or
    // could not be reached (reported by GetHist).
    std::optional<SearchResults> Search();

private:
    AppState& m_state;
    std::optional<Source> m_source;
    QString m_text;
    bool m_bondsOnly = false;
};

// The results in an answer of `source`; nothing when the answer is not a search answer of that
// source (an error or limit notice, a web page).
std::optional<SearchResults> ReadSearchAnswer(Source source, const QString& answer);

// What the user is told about an answer that holds no search results: the message the download
// gives for it, or the text of a provider's JSON notice, never its braces and quotes. Keys masked.
QString SearchRefusal(const AppState& state, const QString& answer);

// The height of the results list in twips after an answer whose last line has index `lastLine`:
// kept for one line or none, 1020 for up to three results, else a line of 210 for each and 420
// besides, at most 2490.
int ResultListTwips(qsizetype lastLine, int currentTwips);

// Taking the selected result (nullptr: none selected) into the editor's code and name boxes.
enum class TakenResult {
    NothingSelected,  // said so; the results stay open
    Entry,            // `code` and `name` filled
    NotPossible,      // "Nothing found" was selected: said so
};
TakenResult TakeSearchResult(const AppState& state, const QString* selected, QString& code, QString& name);
