#include "messages/DialogLogic.h"

#include <algorithm>
#include <cmath>

namespace DialogLogic {

int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode is to even
}

QString SplitMessage(const QString& message)
{
    const int middle = RoundHalfEven(message.size() / 2.0);
    // Positions count from 1: the blank at or after position `middle` has index >= middle - 1.
    const int blank = middle > 0 ? message.indexOf(u' ', middle - 1) : -1;
    if (blank < 0)
        return QStringLiteral("\r\n") + message;
    return message.left(blank + 1) + QStringLiteral("\r\n") + message.mid(blank + 1);
}

int ClampDefaultButton(int defaultBtn, int buttonCount)
{
    if (defaultBtn > buttonCount)
        defaultBtn = buttonCount;
    if (defaultBtn <= 0)
        defaultBtn = 1;
    return defaultBtn;
}

QStringList StandardButtonCaptions(int buttonSetCode)
{
    switch (buttonSetCode) {
    case 1:
        return {QStringLiteral("Ok"), QStringLiteral("Cancel")};
    case 2:
        return {QStringLiteral("Abort"), QStringLiteral("Retry"), QStringLiteral("Ignore")};
    case 3:
        return {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    case 4:
        return {QStringLiteral("Yes"), QStringLiteral("No")};
    case 5:
        return {QStringLiteral("Retry"), QStringLiteral("Cancel")};
    default:
        return {QStringLiteral("Ok")};
    }
}

ButtonLayout LayoutButtons(const QVector<int>& widths, int margin, int gap, int rightLimit, int minWidth)
{
    ButtonLayout layout;
    QVector<int> rowTotals;  // sum of widths plus gaps per row
    int row = 0;
    int left = margin;
    for (int i = 0; i < widths.size(); ++i) {
        if (i > 0 && left + widths[i] + gap > rightLimit) {
            ++row;
            left = margin;
        }
        if (rowTotals.size() <= row)
            rowTotals.append(0);
        layout.buttons.append({row, left});
        rowTotals[row] += widths[i] + gap;
        left += widths[i] + gap;
    }
    layout.rowCount = row + 1;
    int widest = 0;
    for (int total : rowTotals)
        widest = std::max(widest, total - gap);
    layout.width = std::max(minWidth, widest + 2 * margin);

    // Centre each row.
    QVector<int> rowLeft(rowTotals.size());
    for (int r = 0; r < rowTotals.size(); ++r)
        rowLeft[r] = RoundHalfEven((layout.width - (rowTotals[r] - gap)) / 2.0);
    for (int i = 0; i < widths.size(); ++i) {
        ButtonPlacement& b = layout.buttons[i];
        b.left = rowLeft[b.row];
        rowLeft[b.row] += widths[i] + gap;
    }
    return layout;
}
}  // namespace DialogLogic
