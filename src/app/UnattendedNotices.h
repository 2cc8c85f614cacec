#pragma once

#include "messages/HeadlessDialogs.h"

#include <QStringList>

struct AppState;

// The dialogs of a run that nobody watches (started by the schedule or by the automatic start):
// every notice goes to standard error and into the run's log, every question takes its default at
// once. Installed for as long as it lives; then the dialogs it found are back, unless a stop
// signal has put the headless ones in meanwhile.
class UnattendedNotices : public HeadlessDialogs {
public:
    UnattendedNotices();
    ~UnattendedNotices() override;
    UnattendedNotices(const UnattendedNotices&) = delete;
    UnattendedNotices& operator=(const UnattendedNotices&) = delete;

    void ShowNotification(const QString& message, bool split, bool showLink, const QString& linkCaption,
                          bool leftAlign) override;
    MsgBoxResult MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn, bool showDontAsk,
                         const QStringList& btnText) override;

    // Writes what was said, one notice a line, behind the time of the run.
    void WriteLog(const AppState& state) const;

private:
    Dialogs* m_previous;
    QStringList m_lines;
};

// "Pricegleaner-Run.log" in the documents folder: the notices of the last unattended run.
QString UnattendedLogPath(const AppState& state);
