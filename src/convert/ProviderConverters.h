#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

struct AppState;

// Converters for the sources that answer in CSV. Each rewrites the line-normalised download text
// (see Unix2DOS) in place into standard quote text.

// Whether a line of the download text begins a code's answer for the converter of the source
// (see AnswerConversion::beginsAnswer in SourceConverters.h).
bool BeginsAvAnswer(QStringView line);
bool BeginsTiingoAnswer(QStringView line);
bool BeginsMktDataAnswer(QStringView line);
// Whether the EODHD real-time converter takes the line for a code's header.
bool BeginsEodHdLiveHeader(QStringView line);

// Alpha Vantage: lines outside the date range are dropped; in latest mode each code's newest
// day becomes one daily bar.
void ConvertAV(QString& text, const AppState& state);
bool KeepLine(QStringView line, const AppState& state);

struct TiingoColumns {
    int date, close, high, low, open, volume;
};
TiingoColumns GetTiingoColumns(bool vandaag);
QString MakeTiingoHeader(QStringView line);
void ConvertTiingo(QString& text, const AppState& state);

void ConvertMktData(QString& text, const AppState& state);

// EODHD real-time answers; a line without a usable timestamp ("NA" for an unknown code) is dropped.
void ConvertEODHDLive(QString& text, const AppState& state);
QString EodHdLiveLine(QStringView line);
QDateTime UnixToDate(qint64 seconds);
