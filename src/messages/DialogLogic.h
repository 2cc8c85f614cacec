#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The rules of the message dialogs that do not need a widget.
namespace DialogLogic {

// Splits a message over two lines at the first blank at or after its middle. Without such a
// blank (or for a one-character message) the first line is empty.
QString SplitMessage(const QString& message);

// Clamps a default-button number into 1..buttonCount.
int ClampDefaultButton(int defaultBtn, int buttonCount);

QStringList StandardButtonCaptions(int buttonSetCode);

// Places the buttons of the configurable box in rows. Widths and gaps are in pixels; a button
// that would end past rightLimit starts a new row; every row is centred in the resulting width.
struct ButtonPlacement {
    int row = 0;
    int left = 0;
};
struct ButtonLayout {
    QVector<ButtonPlacement> buttons;
    int rowCount = 0;
    int width = 0;  // window width needed for the widest row (at least minWidth)
};
ButtonLayout LayoutButtons(const QVector<int>& widths, int margin, int gap, int rightLimit, int minWidth);

// Half-to-even rounding, the rounding of the program's older releases.
int RoundHalfEven(double value);
}  // namespace DialogLogic
