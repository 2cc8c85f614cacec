#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct AppState;

// What evaluating the command line asks of the main window. Every hook may be left empty.
struct CommandLineHooks {
    // The mode or list check boxes and the source options follow the state.
    std::function<void()> showState;
    // Selects the list named sDList in the list selector and reads it: its tickers become the
    // codes of the run. False when there is no such list.
    std::function<bool(const QString& listName)> selectList;
    // Adds the ticker entry (code, comma, name) to the ticker selector and selects it.
    std::function<void(const QString& entry)> selectFund;
};

// The command line is the program's arguments after its name, joined by single blanks. A line of
// more than one character is split at every "/" and checked; bCmdLine tells whether it is valid.
void GetSetcommandLineParms(AppState& state, const QString& commandLine);

// Valid: a special request ("/mkl", "/help", "/?"), or a source and a target with "/td", "/yst"
// or both dates; never with a "/conn," that is not 1 to 8.
bool ValidCommandLine(const QStringList& parts);

// Evaluates the parameters when the run starts.
void CalcCmdParms(AppState& state, const CommandLineHooks& hooks);

// The help text as the notification box shows it: without its last line, runs of three or more
// blanks shortened to two.
QString HelpTextForDialog(const QString& help);

// "Parameters.txt" in the documents folder: the help text and one "/lst," line per list.
bool WriteParametersFile(const AppState& state);

// The names of the download lists in the list folder (file names without " List.csv").
QStringList DownloadListNames(const AppState& state);
QStringList DownloadListNamesIn(const QString& folder);

// The command-line help as standard output shows it: the help with one "/lst,<name>" line per
// list after its closing heading, or without that heading when there is no list.
QString HelpWithListNames(const QString& help, const QStringList& names);
