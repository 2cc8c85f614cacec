#pragma once

#include "messages/AppError.h"

#include <QString>

// Where failures go. The error log installs itself here once the program knows its folders;
// until then (early start-up, tools, tests without a log) reports go to standard error. Keeping
// this at the bottom lets the file layer report failures without knowing about the log it writes.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;
    virtual void Handle(const AppError& error, const QString& location, int iPos, const QString& extra) = 0;
    // A download run begins: the user hears of each kind of failure once per run.
    virtual void NewRun() {}
};

void installErrorSink(ErrorSink* sink);
// Tells the installed sink that a download run begins.
void BeginErrorRun();

// Reports to the installed sink; without one to standard error, secrets in URLs masked.
void HandleError(const AppError& error, const QString& location, int iPos, const QString& extra = {});

// "Pricegleaner: error in <location> (step <iPos>): <description>" as one line on standard error.
void PrintErrorLine(const QString& location, int iPos, const QString& description);
