#include "messages/ErrorSink.h"

#include "messages/SecretMasking.h"
#include "messages/ShownText.h"

namespace {
ErrorSink* g_sink = nullptr;
}  // namespace

void installErrorSink(ErrorSink* sink)
{
    g_sink = sink;
}

void BeginErrorRun()
{
    if (g_sink)
        g_sink->NewRun();
}

void HandleError(const AppError& error, const QString& location, int iPos, const QString& extra)
{
    if (g_sink) {
        g_sink->Handle(error, location, iPos, extra);
        return;
    }
    PrintErrorLine(location, iPos, MaskUrlSecrets(error.description));
}

void PrintErrorLine(const QString& location, int iPos, const QString& description)
{
    PrintShownLine(QStringLiteral("Pricegleaner: error in ") + location + QStringLiteral(" (step ")
                   + QString::number(iPos) + QStringLiteral("): ") + description);
}
