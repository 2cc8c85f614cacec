/*
 * Checks one stock's day quotes against fixed rules before they are written: prices above zero, a
 * high at or above the other prices, a low at or below the open and close, a volume not below
 * zero, a date inside the range asked, and no close jump from the day before. CheckQuote returns
 * the first rule a day fails, in that fixed order. CheckQuotes walks the quotes in their given
 * order and gives each one the last quote that passed as its `before`. RuleText turns a rule into
 * words for the log.
 */
#include "output/QuoteChecks.h"

#include <array>

namespace {
// A day-to-day change of the close beyond this part is a jump (a 4-for-1 split is -75%, a price in
// cents instead of dollars +9,900%).
constexpr double kLargestChange = 0.5;

// A missing price passes; only a price that is present and at or below zero fails.
bool NotPositive(const std::optional<double>& price)
{
    return price && *price <= 0.0;
}

// Whether `price` is above `limit`, where both are there.
bool Above(const std::optional<double>& price, const std::optional<double>& limit)
{
    return price && limit && *price > *limit;
}

// The change is measured from the older day to the newer one, whatever order the answer uses. A
// split on the newer day excuses the jump. Example: older close 100 and newer close 25 give 25/100
// - 1 = -0.75, which is below -0.5, so this is a jump.
bool Jumps(const DayQuote& day, const DayQuote& before, const QSet<QDate>& splitDays)
{
    if (!day.close || !before.close || *before.close <= 0.0)
        return false;
    const bool later = day.date > before.date;
    const DayQuote& older = later ? before : day;
    const DayQuote& newer = later ? day : before;
    if (splitDays.contains(newer.date))
        return false;
    const double change = *newer.close / *older.close - 1.0;
    return change > kLargestChange || change < -kLargestChange;
}
}  // namespace

std::optional<QuoteRule> CheckQuote(const DayQuote& day, const DayQuote* before, const QuoteCheckRules& rules)
{
    if (NotPositive(day.open) || NotPositive(day.high) || NotPositive(day.low) || NotPositive(day.close))
        return QuoteRule::PriceNotPositive;
    if (Above(day.open, day.high) || Above(day.close, day.high) || Above(day.low, day.high))
        return QuoteRule::HighBelowOthers;
    if (Above(day.low, day.open) || Above(day.low, day.close))
        return QuoteRule::LowAboveOthers;
    if (day.volume && *day.volume < 0.0)
        return QuoteRule::NegativeVolume;
    // An invalid first date turns the range check off.
    if (rules.first.isValid() && (day.date < rules.first || day.date > rules.last))
        return QuoteRule::OutsideRange;
    if (before && Jumps(day, *before, rules.splitDays))
        return QuoteRule::CloseJump;
    return std::nullopt;
}

QList<FailedQuote> CheckQuotes(std::span<const DayQuote> quotes, const QuoteCheckRules& rules)
{
    QList<FailedQuote> failed;
    // A failing quote never becomes the base for comparison, so the day after a bad one is
    // compared with the last good day.
    const DayQuote* passed = nullptr;
    for (const DayQuote& day : quotes) {
        if (const std::optional<QuoteRule> rule = CheckQuote(day, passed, rules))
            failed.append({day, *rule});
        else
            passed = &day;
    }
    return failed;
}

QString RuleText(QuoteRule rule)
{
    // Indexed by the enum's value, so the order here must match the order of QuoteRule's
    // declaration.
    static const std::array<const char*, 6> texts{
        "a price of zero or less",         "the high below the open, close or low",
        "the low above the open or close", "a negative volume",
        "a date outside the range asked",  "the close more than 50% from the day before, no split that day",
    };
    return QString::fromLatin1(texts[static_cast<size_t>(rule)]);
}
