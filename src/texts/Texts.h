#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

struct AppState;

// The two interface-text tables, English and Dutch: line N+1 of a table is interface text N (TextIds.h
// names those the program shows).
// Any language name other than exactly "Nederlands" gives English.
QString LoadTexts(const QString& taal);
QStringList TextTable(const QString& taal);

// "Nederlands" for Dutch in the Netherlands or Belgium, "English" otherwise.
QString DefaultLanguage(const QLocale& locale = QLocale::system());

// The command-line help of the language, as stored.
QString CommandLineHelp(const QString& taal);

// Makes the language's table the state's texts.
void ApplyLanguageTexts(AppState& state, const QString& taal);

// The notice that an error was written to the log, naming where: the desktop when the documents
// folder could not be had, else the documents folder.
QString ErrorWrittenText(const AppState& state);
