#pragma once

#include <QString>

#include <array>
#include <functional>

struct AppState;
class RunView;

// The schedule window without its widgets: the four time boxes with their key and change rules,
// the choice between a waiting time and a start time, the two after-download boxes, the start
// time they lead to, and what Activate, Skip and Stop leave in the application state.
class ScheduleForm {
public:
    enum Box { StartHour, StartMinute, WaitHours, WaitMinutes };
    static constexpr int BoxCount = 4;

    // untickSchedule: the main window's "Schedule" box, unticked when Stop ends the countdown.
    ScheduleForm(AppState& state, std::function<void()> untickSchedule);

    // The start time from sDLtime, the mode from bFixedDLtime, "shut down" from bShutSystemDown.
    void Load();

    const QString& text(Box box) const { return m_text[box]; }
    // The box's text changed: values out of range are corrected (read what text() shows now).
    void setText(Box box, const QString& text);
    // Typing: only digits, backspace and tab reach the boxes.
    static bool KeyPasses(QChar key);
    // The up (+1) or down (-1) arrow in a box.
    void Step(Box box, int direction);

    bool startMode() const { return m_startMode; }
    void setStartMode(bool start) { m_startMode = start; }
    bool closeAfter() const { return m_closeAfter; }
    bool shutDown() const { return m_shutDown; }
    // The two after-download boxes: ticking one unticks the other; both may be unticked.
    void setCloseAfter(bool on);
    void setShutDown(bool on);

    // The clock and the start time the choices lead to, both "hh:mm".
    static QString ClockText();
    QString DownloadTime() const;
    // What Activate waits: the waiting time, or until the start time; at least one second.
    int SecondsToWait() const;

    // Activate: counts down on `view`; false when Stop ended the countdown.
    bool Activate(RunView& view);
    bool activated() const { return m_activated; }
    // Skip: download at once. Before Activate the "close" box is not taken over; during the
    // countdown the wait ends and the choices made at Activate hold. True when the window closes at
    // once (no countdown runs).
    bool Skip();
    // Stop: no download. True when the window closes at once (no countdown runs).
    bool Stop();

private:
    int value(Box box) const;

    AppState& m_state;
    std::function<void()> m_untickSchedule;
    std::array<QString, BoxCount> m_text{QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("0"),
                                         QStringLiteral("0")};
    bool m_startMode = false;
    bool m_closeAfter = false;
    bool m_shutDown = false;
    bool m_activated = false;
    bool m_skipped = false;
};
