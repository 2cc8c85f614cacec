#pragma once

#include "state/Sources.h"

#include <QString>
#include <QStringView>

struct AppState;

// The columns of a CSV answer that its converter reads by position: the source's own header, and
// a bit per position for the columns it needs, and for those of them it finds by name wherever
// they stand.
struct AnswerColumns {
    const char16_t* names = nullptr;  // nullptr: the answers are not read by column
    quint32 needed = 0;
    quint32 byName = 0;
};

// How the answers of one source in one mode become standard quote text (see QuoteText.h).
struct AnswerConversion {
    // Rewrites the line-normalised download text in place; nullptr: the answers already are
    // standard quote text, whose line ends alone are normalised.
    void (*convert)(QString& text, const AppState& state);
    // Whether a line of the download text begins a code's answer in a way that the converter
    // treats exactly as it treats the first line of the text: a download file cut before such
    // lines converts section by section to the lines the whole file gives. Always false where the
    // (small, latest-quote) answers are converted whole.
    bool (*beginsAnswer)(QStringView line);
    // How a whole answer of the source begins (any letter case); nullptr: any text is taken.
    const char16_t* header;
    // Whether the converter takes a line for a code's header wherever it stands.
    bool (*headerLine)(QStringView line);
    AnswerColumns columns;
    // The answers are JSON texts, one to a line of the download file.
    bool json = false;
};

// The converters of one source, and how its header lines are recognised in standard quote text.
struct SourceConverter {
    Source source;
    AnswerConversion latest;
    AnswerConversion historical;
    bool timestampHeader;  // headers hold "timestamp,open" (Alpha Vantage), not ",date,"
};

const SourceConverter& ConverterOf(Source source);

// The conversion of the selected source in the run's mode; with no source selected, the download
// text is taken as standard quote text.
const AnswerConversion& SelectedConversion(const AppState& state);

// Turns the download file's text into the standard quote text with the converter of the selected
// source. False only when the text could not be normalised.
bool ConvertToStandardFormat(QString& text, const AppState& state);

// See AnswerConversion::beginsAnswer; for the selected source in the run's mode.
bool BeginsAnswer(QStringView line, const AppState& state);

// Whether the conversion, or the output stage after it, would take the line for a stock's header:
// in a code's answer, only its first line may be one.
bool TakenForHeader(QStringView line, const AppState& state);

// Whether the selected source's headers are recognised by "timestamp,open" (see FindHeaderColumns).
bool HasTimestampHeaders(const AppState& state);
