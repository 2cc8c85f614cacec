/*
 * Composes the dotted version number, the window caption and the user agent from the constants of
 * Version.h.
 */
#include "state/Version.h"

namespace Version {
QString Number()
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

QString WindowCaption()
{
    return ProductName + u' ' + Number() + u' ' + Comments;
}

QString UserAgent()
{
    return ExecutableName + QStringLiteral("%1.%2 ").arg(Major).arg(Minor) + Comments;
}
}  // namespace Version
