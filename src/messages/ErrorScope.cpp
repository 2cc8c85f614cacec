#include "messages/ErrorScope.h"

#include "messages/ErrorSink.h"

bool ErrorScope::fail(const AppError& error, const QString& extra) const
{
    HandleError(error, m_location, m_pos, extra);
    return false;
}
