#include "messages/ErrorScope.h"

#include "messages/ErrorHandler.h"

bool ErrorScope::fail(const AppError& error, const QString& extra) const
{
    HandleError(error, m_location, m_pos, extra);
    return false;
}
