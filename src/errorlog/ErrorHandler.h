#pragma once

#include "messages/ErrorSink.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

struct AppState;

// What the main window shows, as the error log describes it.
struct ErrorLogView {
    bool today = false;
    bool historic = false;
    QString startYear, startMonth, startDay, endYear, endMonth, endDay;
    bool completeList = false;
    int listCount = 0;
    QString fundText;
};

// The one error handler: writes an entry to "PricegleanerError.log" in the log folder, tells the
// user where it is, and offers to mail it to support.
class ErrorHandler : public ErrorSink {
public:
    explicit ErrorHandler(AppState& state);

    // The main window installs a view of its selectors; without one the state is described.
    std::function<ErrorLogView()> view;

    // Every failure gets its entry; the notice and the mail question come once per run for each
    // kind of failure (its location and number), so that a run of failing codes is no flood of boxes.
    void Handle(const AppError& error, const QString& location, int iPos, const QString& extra) override;
    void NewRun() override { m_told.clear(); }

    // Wraps lines 3 to 6 of an entry (the error itself) with the general information.
    QString AddGeneralInfo(const QString& errorLines) const;

private:
    ErrorLogView StateView() const;
    // When the log cannot take an entry: the error on standard error (and in a notice with a
    // window), with the reason the log failed.
    void TellUnwrittenEntry(const AppError& error, const QString& location, int iPos, const QString& extra,
                            const QString& lines) const;

    AppState& m_state;
    bool m_writing = false;  // a failure while writing the log must not report itself again
    QString m_logFailure;    // why the log could not be written, reported while writing it
    QSet<QString> m_told;    // the kinds of failure the user has heard of in this run
};

// "= = = = = = = S = E = T = T = I = N = G = S = = = = = = =", CR LF and the settings file,
// secrets masked.
QString GetSettingsForLog(const AppState& state);

// A number as the log writes it: a blank in place of the sign when not negative (" 50", "-5").
QString SignPosition(qint64 number);

QString ErrorLogPath(const AppState& state);

// Moves the previous run's error log to "PricegleanerError-Old.log"; removes "ErrorPricegleaner.log".
void CleanUpErrorLog(const AppState& state);

// The mail to support with the entry as its body.
QString MailErrorUrl(const QString& taal, const QString& entry);
void MailError(const AppState& state, const QString& entry);

// Opens help page `context` of the current language; `HelpFileNotFound` when it is missing, and the page's
// path when no browser took it. Returns 1 when a page was handed to the browser, else 0.
int ShowHelp(const AppState& state, int context);
// Hands `url` to the desktop's program for it (browser, mail program, file manager). When none
// opens it, a notice says so and names what was to be opened: the address, the mail address or
// the folder. False then.
bool OpenOrTell(const QString& taal, const QUrl& url);

// The message naming the page that no browser could show.
QString HelpNotOpenedText(const QString& taal, const QString& page);
QString HelpPagePath(const AppState& state, int context);
