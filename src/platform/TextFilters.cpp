#include "platform/TextFilters.h"

int CheckInputNumeric(int keyCode, bool numeric)
{
    const bool digit = keyCode >= '0' && keyCode <= '9';
    if (numeric)
        return (digit || keyCode == 8 || keyCode == 9) ? keyCode : 0;
    return (digit || keyCode == ',') ? 0 : keyCode;
}

QString RemoveBlankLines(QString text, bool& found)
{
    static const QString doubled = QStringLiteral("\r\n\r\n");
    while (text.contains(doubled)) {
        text.replace(doubled, QStringLiteral("\r\n"));
        found = true;
    }
    return text;
}
