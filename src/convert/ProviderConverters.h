#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

struct AppState;

// Converters for the sources that answer in CSV. Each rewrites the line-normalised download text
// (see Unix2DOS) in place into standard quote text.

// Whether a line of the download text begins a code's answer in a way that the converter of the
// selected source treats exactly as it treats the first line of the text: a download file cut
// before such lines converts section by section to the lines the whole file gives. Always false
// for the sources whose (small, latest-quote) answers are converted whole.
bool BeginsAnswer(QStringView line, const AppState& state);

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
