#pragma once

#include <QString>
#include <QStringView>

struct AppState;

// Marketstack answers in JSON: {"pagination":{...},"data":[{record},...]}, one answer per line of
// the download text after its tag "name,code,". Each record member is read by its label, so a
// comma inside a company name or a new member order cannot shift the values.

// End-of-day answers: adjusted values, the plain ones where an adjusted value is null.
void ConvertMktStackFromJson(QString& text, const AppState& state);

// Intraday answers: per code one line from the newest record that has a close; the price is
// "last", or "marketstack_last" where "last" is null (no IEX entitlement).
void ConvertMktStackToday(QString& text);

// The adjusted value unless it is missing or null, else the plain value; decimals trimmed.
QString AdjustedOrPlain(QStringView adjusted, QStringView plain);

// "name,code" -> the standard header line of a Marketstack block.
QString MakeMktStackHeader(QStringView tag);
