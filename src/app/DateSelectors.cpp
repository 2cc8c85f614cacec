/*
 * Keeps six date selectors (day, month and year of a start and an end date) as item lists with a
 * selected index, fills them, and corrects them after each choice. Choose stores a new index and
 * passes it to the day, month or year handler. It skips that handling while the window loads,
 * while m_busy is set, or when nested more than 8 deep. The handlers refill the matching day list
 * and call CheckDatum, which can call Choose again through LimitSelectedDate. Busy marks the
 * program's own changes, Notify tells the window through `changed`, and ShowParts and
 * calcNormalParms move the date parts between the selectors and AppState.
 */
#include "app/DateSelectors.h"

#include "app/TradingDays.h"
#include "convert/Dates.h"
#include "messages/ErrorSink.h"
#include "state/AppState.h"
#include "state/Clock.h"

#include <QLocale>

namespace {
// This relies on the enum order: DayEnd, MonthEnd and YearEnd come after the three start
// selectors.
bool IsEnd(DateSelectors::Which w)
{
    return w >= DateSelectors::DayEnd;
}

// These map a selector to the part of the same date, for example MonthEnd to DayEnd.
DateSelectors::Which DayOf(DateSelectors::Which w)
{
    return IsEnd(w) ? DateSelectors::DayEnd : DateSelectors::DayStart;
}

DateSelectors::Which MonthOf(DateSelectors::Which w)
{
    return IsEnd(w) ? DateSelectors::MonthEnd : DateSelectors::MonthStart;
}

DateSelectors::Which YearOf(DateSelectors::Which w)
{
    return IsEnd(w) ? DateSelectors::YearEnd : DateSelectors::YearStart;
}

QString TwoDigits(int n)
{
    // Pads to two digits, so 7 gives "07" and 12 stays "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Guards the program's own changes against re-entering the change handling.
class Busy {
public:
    // The previous value is restored on destruction, so a nested guard never clears an outer one.
    explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};
}  // namespace

DateSelectors::DateSelectors(AppState& state) : m_state(state) {}

void DateSelectors::Notify()
{
    if (changed)
        changed();
}

void DateSelectors::FillHistoCboBox()
{
    // The year lists hold 19 entries, from the reference year N - 18 up to N, with N last.
    const int refYear = m_state.sRefYear.toInt();
    for (Which year : {YearStart, YearEnd}) {
        m_selectors[year].items.clear();
        for (int y = refYear - 18; y <= refYear; ++y)
            m_selectors[year].items.append(QString::number(y));
        // Left unselected (-1) until ShowParts or a choice sets an index.
        m_selectors[year].index = -1;
    }
    for (Which month : {MonthStart, MonthEnd}) {
        m_selectors[month].items.clear();
        for (int m = 1; m <= 12; ++m)
            m_selectors[month].items.append(TwoDigits(m));
        m_selectors[month].index = -1;
    }
    // The day lists follow the reference month, not any month selection.
    FillDagCbo(DayStart, m_state.sRefMonth.toInt(), refYear);
    FillDagCbo(DayEnd, m_state.sRefMonth.toInt(), refYear);
    Notify();
}

void DateSelectors::FillDagCbo(Which day, int month, int year)
{
    Selector& s = m_selectors[day];
    const int remembered = s.index;
    s.items.clear();
    // For a 28-day month, a remembered index 30 (the 31st) falls back to last() = 27; an index of
    // -1 also takes the last day.
    const int days = DaysInMonth(month, year);
    for (int d = 1; d <= days; ++d)
        s.items.append(TwoDigits(d));
    // A chosen 31st becomes the last day of a shorter month.
    s.index = (remembered >= 0 && remembered <= s.last()) ? remembered : s.last();
}

void DateSelectors::Choose(Which which, int index)
{
    Selector& s = m_selectors[which];
    // A repeat of the current index or a position past the end changes nothing.
    if (index == s.index || index > s.last())
        return;
    // The index is stored before the checks below, so choices made while loading or busy still
    // move the selection.
    s.index = index;
    // m_depth bounds the recursion from LimitSelectedDate back into Choose; past 8 levels choices
    // are only stored.
    if (m_state.bFormLoad || m_busy || m_depth > 8)
        return;
    ++m_depth;
    switch (which) {
    case DayStart:
    case DayEnd:
        HandleDay(which);
        break;
    case MonthStart:
    case MonthEnd:
        HandleMonth(which);
        break;
    case YearStart:
    case YearEnd:
        HandleYear(which);
        break;
    }
    --m_depth;
    Notify();
}

void DateSelectors::HandleDay(Which day)
{
    CheckDatum(day);
}

void DateSelectors::HandleMonth(Which month)
{
    Selector& s = m_selectors[month];
    // A month without a selection is filled if needed and set to January (index 0).
    if (s.index < 0) {
        if (s.items.isEmpty())
            FillHistoCboBox();
        s.index = 0;
    }
    // Each side remembers its last handled month; an unchanged month skips the refill and the
    // check.
    int& lastIndex = IsEnd(month) ? m_lastMonthEndIndex : m_lastMonthStartIndex;
    if (s.index == lastIndex)
        return;
    {
        Busy busy(m_busy);
        // Index 0 is January, so index + 1 is the month number; Busy keeps the day list's own
        // change unhandled.
        FillDagCbo(DayOf(month), s.index + 1, m_selectors[YearOf(month)].value());
    }
    CheckDatum(month);
    // Set after CheckDatum, which may already have written it while merging the dates.
    lastIndex = s.index;
}

void DateSelectors::HandleYear(Which year)
{
    int month = 0;
    int yearNumber = 0;
    {
        Busy busy(m_busy);
        Selector& monthSel = m_selectors[MonthOf(year)];
        if (monthSel.index < 0) {
            if (monthSel.items.isEmpty())
                FillHistoCboBox();
            // Without a month the start takes January and the end the current month.
            monthSel.index = IsEnd(year) ? monthSel.last() : 0;
            month = IsEnd(year) ? Clock::today().month() : 1;
        } else {
            month = monthSel.index + 1;
        }
        Selector& yearSel = m_selectors[year];
        // An empty end-year list falls back to the current year instead of an index.
        if (yearSel.items.isEmpty() && IsEnd(year)) {
            yearNumber = Clock::today().year();
        } else {
            // An unselected year takes the last entry, which is the reference year after
            // FillHistoCboBox.
            if (yearSel.index < 0)
                yearSel.index = yearSel.last();
            yearNumber = yearSel.value();
        }
        FillDagCbo(DayOf(year), month, yearNumber);
    }
    CheckDatum(year);
}

void DateSelectors::ShowDay(const QDate& day)
{
    const QString parts[] = {QString::number(day.day()), QString::number(day.month()), QString::number(day.year())};
    // The parts are ordered as Which is, so both dates get the same day, month and year.
    const QString requested[] = {parts[0], parts[1], parts[2], parts[0], parts[1], parts[2]};
    ShowParts(requested);
}

void DateSelectors::ShowRequested()
{
    const QString requested[] = {m_state.sDayStart, m_state.sMonthStart, m_state.sYearStart,
                                 m_state.sDayEnd,   m_state.sMonthEnd,   m_state.sYearEnd};
    ShowParts(requested);
}

void DateSelectors::ShowParts(const QString (&parts)[6])
{
    Busy busy(m_busy);
    // Months and years first, so that the day lists fit their month.
    for (Which w : {MonthStart, YearStart, MonthEnd, YearEnd, DayStart, DayEnd}) {
        if (w == DayStart || w == DayEnd) {
            const Which month = MonthOf(w);
            // The day list is refilled from the month and year set earlier in this loop.
            FillDagCbo(w, m_selectors[month].index + 1, m_selectors[YearOf(w)].value());
        }
        Selector& s = m_selectors[w];
        // parts is indexed by Which, so the array order must match the enum.
        const int wanted = parts[w].toInt();
        int index = 0;
        // Matches by number, so "7" finds "07"; with no match the search stops at the last entry.
        while (index < s.last() && s.items.value(index).toInt() != wanted)
            ++index;
        s.index = s.items.isEmpty() ? -1 : index;
    }
    ShowWeekdays();
    Notify();
}

QDate DateSelectors::StartDate() const
{
    // Indexes + 1 are the month and day numbers; with no selection these become 0.
    return DateSerial(m_selectors[YearStart].value(), m_selectors[MonthStart].index + 1,
                      m_selectors[DayStart].index + 1);
}

QDate DateSelectors::EndDate() const
{
    return DateSerial(m_selectors[YearEnd].value(), m_selectors[MonthEnd].index + 1, m_selectors[DayEnd].index + 1);
}

void DateSelectors::CheckDatum(Which edited)
{
    // Neither date may lie after the last finished trading day.
    const QDate limit = m_state.dCurrentTradingDay.addDays(-1);
    // Both are tested before either is clamped, so the end check does not see the start's
    // correction.
    const bool startTooLate = StartDate() > limit;
    const bool endTooLate = EndDate() > limit;
    if (startTooLate)
        LimitSelectedDate(false);
    if (endTooLate)
        LimitSelectedDate(true);

    // Compared again after clamping, because clamping can put the start after the end.
    if (StartDate() > EndDate()) {
        // Both dates become one: the part the user changed keeps its new value, the other two parts
        // of both dates come from the other date.
        Busy busy(m_busy);
        Selector* s = m_selectors;
        const auto copy = [&](Which to, Which from) { s[to].index = s[from].index; };
        switch (edited) {
        case DayStart:
            copy(MonthStart, MonthEnd), copy(DayEnd, DayStart), copy(YearStart, YearEnd);
            break;
        case MonthStart:
            copy(MonthEnd, MonthStart), copy(DayStart, DayEnd), copy(YearStart, YearEnd);
            break;
        case YearStart:
            copy(MonthStart, MonthEnd), copy(DayStart, DayEnd), copy(YearEnd, YearStart);
            break;
        case DayEnd:
            copy(MonthEnd, MonthStart), copy(DayStart, DayEnd), copy(YearEnd, YearStart);
            break;
        case MonthEnd:
            copy(MonthStart, MonthEnd), copy(DayEnd, DayStart), copy(YearEnd, YearStart);
            break;
        case YearEnd:
            copy(MonthEnd, MonthStart), copy(DayEnd, DayStart), copy(YearStart, YearEnd);
            break;
        }
        // The days are refilled for the merged months, and FillDagCbo keeps each copied day index
        // where it fits.
        FillDagCbo(DayStart, s[MonthStart].index + 1, s[YearStart].value());
        FillDagCbo(DayEnd, s[MonthEnd].index + 1, s[YearEnd].value());
        // Updated so that a later HandleMonth does not treat the merged month as a new change.
        m_lastMonthStartIndex = s[MonthStart].index;
        m_lastMonthEndIndex = s[MonthEnd].index;
    }
    ShowWeekdays();
}

void DateSelectors::LimitSelectedDate(bool end)
{
    const Which day = end ? DayEnd : DayStart;
    {
        Busy busy(m_busy);
        // Going through Choose lets the month and year handlers run. Reference day d becomes index
        // d - 1.
        FillDagCbo(day, m_state.sRefMonth.toInt(), m_state.sRefYear.toInt());
    }
    Choose(day, m_state.sRefDay.toInt() - 1);
    Choose(MonthOf(day), m_state.sRefMonth.toInt() - 1);
    Choose(YearOf(day), m_selectors[YearOf(day)].last());
}

void DateSelectors::ShowWeekdays()
{
    static const QStringList dutch =
        QStringLiteral("Zondag,Maandag,Dinsdag,Woensdag,Donderdag,Vrijdag,Zaterdag").split(u',');
    const auto weekday = [&](const QDate& date) {
        if (!date.isValid())
            return QString();
        if (m_state.strTaal == QStringLiteral("Nederlands"))
            return dutch[date.dayOfWeek() % 7];
        return QLocale::system().dayName(date.dayOfWeek());
    };
    const QString start = weekday(StartDate());
    const QString end = weekday(EndDate());
    for (Which w : {DayStart, MonthStart, YearStart})
        m_selectors[w].toolTip = start;
    for (Which w : {DayEnd, MonthEnd, YearEnd})
        m_selectors[w].toolTip = end;
}

bool DateSelectors::calcNormalParms()
{
    const Selector* s = m_selectors;
    for (const Selector& part : m_selectors) {
        // An unselected index reads as an empty text and so as 0, as does a non-numeric entry.
        if (part.value() == 0) {
            m_state.bStop = true;
            HandleError(AppError(1006, QStringLiteral("There is an error in the date(s). Please select a valid date.")),
                        QStringLiteral("frmPricegleaner.calcNormalParms"), 10);
            return false;
        }
    }
    // text() keeps the leading zeros, so the state holds, for example, "07".
    m_state.sDayStart = s[DayStart].text();
    m_state.sMonthStart = s[MonthStart].text();
    m_state.sYearStart = s[YearStart].text();
    m_state.sDayEnd = s[DayEnd].text();
    m_state.sMonthEnd = s[MonthEnd].text();
    m_state.sYearEnd = s[YearEnd].text();
    m_state.bHist = !m_state.bVandaag;
    return true;
}
