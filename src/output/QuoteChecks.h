#pragma once

#include "output/DayQuote.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <span>

// The checks every quote passes before it is written. A quote that fails is still written as the
// source gave it (unless the user asked to leave such lines out); the run names it.
enum class QuoteRule {
    PriceNotPositive,  // an open, high, low or close of zero or less
    HighBelowOthers,   // the high below the open, close or low
    LowAboveOthers,    // the low above the open or close
    NegativeVolume,
    OutsideRange,  // a date outside the range asked
    CloseJump,     // the close more than 50% up or down from the day before, no split that day
};

// What the checks compare a quote with: the range asked (none in latest-quotes mode, whose day
// the source chooses) and the days on which the answer carries a split.
struct QuoteCheckRules {
    QDate first;  // both invalid: no range
    QDate last;
    QSet<QDate> splitDays;
};

struct FailedQuote {
    DayQuote quote;
    QuoteRule rule;
};

// The first rule `day` fails; `before` is the last quote of the same stock that passed, next to
// it in the answer's order (either date order), if any. A column the layout does not have is not
// checked.
std::optional<QuoteRule> CheckQuote(const DayQuote& day, const DayQuote* before, const QuoteCheckRules& rules);

// Every failing quote of one stock's quotes, in their order (oldest or newest first): each quote is
// compared with the last one before it that passed.
QList<FailedQuote> CheckQuotes(std::span<const DayQuote> quotes, const QuoteCheckRules& rules);

// The rule in words, for the check log.
QString RuleText(QuoteRule rule);
