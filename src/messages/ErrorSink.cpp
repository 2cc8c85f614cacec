#include "messages/ErrorSink.h"

#include "messages/SecretMasking.h"

#include <cstdio>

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
    const QByteArray bytes = (QStringLiteral("Pricegleaner: error in ") + location + QStringLiteral(" (step ")
                              + QString::number(iPos) + QStringLiteral("): ") + description)
                                 .toLocal8Bit()
                             + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}
