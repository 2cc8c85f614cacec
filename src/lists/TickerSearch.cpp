#include "lists/TickerSearch.h"

#include "convert/QuoteText.h"
#include "download/FailedAnswers.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "lists/ListFiles.h"
#include "messages/Dialogs.h"
#include "messages/SecretMasking.h"
#include "messages/ShownText.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// The fields of a CSV line; a field in double quotes may hold commas ("Apple, Inc") and doubled
// quotes.
QStringList CsvFields(QStringView line)
{
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"') {
            fields.last() += c;
            ++i;
        } else if (c == u'"' && (quoted || fields.last().isEmpty())) {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// Which columns hold the code and the name: as the header names them, else where each source
// puts them (Tiingo the name first, then the ticker; Alpha Vantage the symbol first).
struct Columns {
    qsizetype code;
    qsizetype name;
};

Columns CsvColumns(Source source, const QStringList& header)
{
    const bool tiingo = source == Source::Tiingo;
    const qsizetype code = header.indexOf(tiingo ? QStringLiteral("ticker") : QStringLiteral("symbol"));
    const qsizetype name = header.indexOf(QStringLiteral("name"));
    return {code >= 0 ? code : (tiingo ? 1 : 0), name >= 0 ? name : (tiingo ? 0 : 1)};
}

// Tiingo and Alpha Vantage: a CSV header, then one line per result. Tiingo answers "[]" when
// nothing matches, Alpha Vantage its header alone.
std::optional<SearchResults> ReadCsvAnswer(Source source, QString text)
{
    Unix2DOS(text);
    if (source == Source::Tiingo && text == QStringLiteral("[]"))
        return SearchResults{{NothingFound}, 0};
    if (text.startsWith(u'{') || text.startsWith(u'[') || text.startsWith(u'<') || !text.contains(u','))
        return std::nullopt;  // a notice or a web page, not a table
    const QStringList lines = text.split(CrLf);
    const Columns columns = CsvColumns(source, CsvFields(lines.first()));
    SearchResults results{{}, lines.size() - 1};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = CsvFields(lines[i]);
        if (!lines[i].contains(u','))
            results.lines.append(NothingFound);
        else
            results.lines.append(fields.value(columns.code) + u',' + fields.value(columns.name));
    }
    if (results.lines.isEmpty())
        results.lines.append(NothingFound);
    return results;
}

// EODHD: a JSON array of objects, read by member name.
std::optional<SearchResults> ReadJsonAnswer(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray found = document.array();
    SearchResults results{{}, qMax<qsizetype>(found.size() - 1, 0)};
    for (const QJsonValue& value : found) {
        const QJsonObject object = value.toObject();
        const QString code = object.value(QStringLiteral("Code")).toString();
        if (code.isEmpty())
            continue;  // not a security
        results.lines.append(code + u'.' + object.value(QStringLiteral("Exchange")).toString() + u','
                             + object.value(QStringLiteral("Name")).toString());
    }
    if (results.lines.isEmpty())
        results.lines.append(NothingFound);
    return results;
}

}  // namespace

void TickerSearch::ChooseSource(int index)
{
    const bool known = index >= 0 && index < static_cast<int>(SearchSources.size());
    m_source = SearchSources[known ? static_cast<std::size_t>(index) : 0];
}

void TickerSearch::ChooseDefaultSource()
{
    const auto searchable = [this](Source source) {
        return std::ranges::find(SearchSources, source) != SearchSources.end()
               && !(m_state.*RecordOf(source).apiKey).isEmpty();
    };
    if (m_state.source && searchable(*m_state.source)) {
        m_source = m_state.source;
        return;
    }
    const auto withKey = std::ranges::find_if(SearchSources, searchable);
    m_source = withKey != SearchSources.end() ? std::optional(*withKey) : std::nullopt;
}

int TickerSearch::sourceIndex() const
{
    const auto chosen = m_source ? std::ranges::find(SearchSources, *m_source) : SearchSources.end();
    return chosen != SearchSources.end() ? static_cast<int>(chosen - SearchSources.begin()) : -1;
}

QString TickerSearch::searchToolTip() const
{
    return m_source ? m_state.text(TextId::SearchWith) + QLatin1String(RecordOf(*m_source).name) : QString();
}

QString TickerSearch::frameTitle() const
{
    return m_source ? m_state.text(TextId::SearchUsing) + QLatin1String(RecordOf(*m_source).name)
                    : m_state.text(TextId::ChooseSearchSource);
}

std::optional<SearchResults> TickerSearch::Search()
{
    if (!searchEnabled())
        return std::nullopt;
    const Source source = *m_source;
    const QString url = TickerSearchUrl(m_state, source, m_text, m_bondsOnly && bondsShown());
    HttpSession session;
    QString answer;
    const bool valid = GetHist(m_state, session, url, nullptr, QString(), answer, source);
    if (answer.isEmpty())
        return std::nullopt;  // nothing arrived: GetHist has reported why
    // Alpha Vantage's answers are judged by their form alone: a name with "error" in it is a result.
    std::optional<SearchResults> results;
    if (valid || source == Source::AlphaVantage)
        results = ReadSearchAnswer(source, answer);
    if (!results) {
        // A provider's own sentence can be long: over two lines then.
        constexpr qsizetype OneLine = 60;
        const QString reason = SearchRefusal(m_state, answer);
        ShowNotification(reason, reason.size() > OneLine);
    }
    return results;
}

std::optional<SearchResults> ReadSearchAnswer(Source source, const QString& answer)
{
    std::optional<SearchResults> results =
        source == Source::EodHd ? ReadJsonAnswer(answer) : ReadCsvAnswer(source, answer);
    // Each line is shown, and may be taken into a list.
    if (results) {
        for (QString& line : results->lines)
            line = ShownLine(line);
    }
    return results;
}

QString SearchRefusal(const AppState& state, const QString& answer)
{
    return MaskKeys(state, AnswerToMessage(state, answer).trimmed());
}

int ResultListTwips(qsizetype lastLine, int currentTwips)
{
    constexpr int FewResults = 1020;
    constexpr int Highest = 2490;
    if (lastLine <= 0)
        return currentTwips;
    if (lastLine <= 3)
        return FewResults;
    return static_cast<int>(qMin<qsizetype>(lastLine * 210 + 420, Highest));
}

TakenResult TakeSearchResult(const AppState& state, const QString* selected, QString& code, QString& name)
{
    if (!selected) {
        ShowNotification(state.text(TextId::NothingSelected));
        return TakenResult::NothingSelected;
    }
    if (SplitEntry(*selected, code, name))
        return TakenResult::Entry;
    ShowNotification(state.text(TextId::NotPossibleWithItem));
    return TakenResult::NotPossible;
}
