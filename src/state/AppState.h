#pragma once

#include "state/RunOutcome.h"
#include "state/Sources.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The interface texts by name (texts/TextIds.h names them; the state only looks them up).
enum class TextId : int;

// The whole application state: one plain record, created before any window and passed by
// reference. Members keep the names the rest of the program (and its users' bug reports) use.
struct AppState {
    // Folders and files
    QString sSettingsPath;        // full path of "settings.ini"
    QString sDownloadListPath;    // folder of the download lists, ending in "/"
    QString strOpslagPad;         // storage folder for output files
    QString strTempPad;           // temporary folder for the raw download file, ending in "/"
    QString strHelpFilePath;      // the "help" folder next to the program, ending in "/"
    QString strHTMLHelpFilePath;  // help folder of the current language, ending in "/"

    // Output options
    QString strOutputFormat;
    QString strOutputDateFormat;
    QString strDelimiter;
    bool bDecimalDot = false;
    QString strLandCode;
    QString strShuffeledLineHist;
    bool bOneFilePerStock = false;
    bool bAllInOne = false;
    bool bAppendFiles = false;
    // Appending: a file whose history no longer matches the source's is downloaded again and
    // rewritten whole (else the run only names it).
    bool bRewriteChangedHistory = true;
    bool bLeaveOutFailedQuotes = false;  // quote lines that fail the checks are not written
    bool bOverWriteFiles = false;
    bool bAscendingDates = false;
    bool bAddHeader = false;
    QString strHeaderText;
    bool bAutomaticFileName = false;
    QString strFixedFilename;
    QString strFileExtension;
    bool bCodeFN = false;
    bool bNameFN = false;
    bool bDateFN = false;
    bool bDLlistFN = false;
    bool bSavePerDir = false;
    bool bSaveRawData = false;

    // Data sources and accounts (what each source asks of the program: state/Sources)
    std::optional<Source> source;  // the selected source; none until the settings, window or command line choose one
    QString sTiingoAPIkey;
    QString sAvAPIkey;
    QString sMktDataAPIkey;
    QString sMktStackAPIkey;
    QString sEodHdAPIkey;
    bool bAlphaVpaid = false;
    // "Alpha Vantage Rate Limit": the requests a minute of the paid plan (a day on the free one).
    int iAlphaVantageRateLimit = 0;
    QString sMktDataRateLimitRemaining;
    QString sMktStackRemaining;
    QString sUserAgent;

    // Run selection and run flags
    bool bVandaag = false;
    bool bHist = false;
    bool bYesterday = false;
    bool bList = false;
    qint32 lStartDate = 0;  // day numbers counted from 30 December 1899
    // Appending: the trading day before lStartDate, asked too so that an existing file's last day
    // can be compared with the source's (0: none). Its quotes are compared, never written.
    qint32 lOverlapDate = 0;
    qint32 lEndDate = 0;
    QString strAlleCodes;
    QString sDList;
    QString sFund;
    // "Requests at once" of the settings (1 to 8); "/conn,N" of the command line replaces it for
    // that run, which is the program's last.
    int iRequestsAtOnceSetting = 4;
    bool bCmdLine = false;
    bool bSkipReadingDlList = false;
    bool bFormLoad = false;
    bool bStop = false;
    bool bSchudeledStop = false;
    bool bAutoStart = false;
    bool bFixedDLtime = false;
    QString sDLtime;
    bool bShutSystemDown = false;
    bool bExitPricegleaner = false;
    bool bShowNotif = false;
    bool bShowNoQuotes = false;
    bool bRememberDownloadSettings = false;
    QString strTaal;
    QString strUsername;
    QString strPassword;
    QString sWindowsVersion;
    // The system asked the program to stop (SIGTERM, SIGINT): the run winds down as on Stop without
    // asking anyone, no run starts any more, and the program ends. Never cleared.
    bool bStopSignalled = false;

    // The interface texts of the current language (texts/).
    QStringList texts;

    // Main-window state that other parts of the run refer to by name
    bool bAnyApiKey = false;
    bool bConnected = false;
    QDate dCurrentTradingDay;
    QString sRefYear, sRefMonth, sRefDay;
    QString sYearStart, sMonthStart, sDayStart, sYearEnd, sMonthEnd, sDayEnd;
    QStringList aCodes;
    QStringList aCmdParts;
    bool bHelpShown = false;
    // "/retry": the run asks again the codes that the last run's report names as failed or not asked.
    bool bRetryFailed = false;
    qint32 lWaitSeconds = 0;
    QString sMissingQuotes;
    QString sFailedChecks;  // the quote lines of the current run that failed the checks, one a line
    RunOutcome outcome;     // the codes of the current run, and those not written (sMissingQuotes in short)
    int iTiingoCounter = 0;
    int iAlphaVantageCounter = 0;
    int iEodHdUsed = 0;
    // How many requests a run keeps under way at the source at once. 1 asks one code after another;
    // more ask the next codes while an answer is on its way, each answer still taking its place in
    // the list's order.
    int iRequestsAtOnce = 1;
    // How many requests a run may start a minute at most, over all of them; 0: no number known.
    int iRequestsPerMinute = 0;
    QString sDocumentsFolder;     // ending in "/"
    QString sSystemTempFolder;    // ending in "/"
    bool bLogsOnDesktop = false;  // no documents folder: logs (and the message naming them) use the desktop
    bool bSettingsCorrected = false;
    bool bFirstStart = false;  // no settings file was there: the welcome has said what to do first
    QString sLastUsedList;
    int iFundIndex = 0;
    int iDayStart = 0, iMonthStart = 0, iYearStart = 0, iDayEnd = 0, iMonthEnd = 0, iYearEnd = 0;
    bool bCheckForUpdates = false;

    // The ticker selector: its entries ("code,name", kept sorted) and the selected position, -1 for none.
    QStringList cboFondsItems;
    int cboFondsListIndex = -1;
    // The list selector's selected entry: the list's file name, ending in " List.csv".
    QString cboDownloadListText;

    // The text of the current interface language (empty when the table is shorter).
    QString text(TextId id) const { return texts.value(static_cast<int>(id)); }
};
