#pragma once

#include <QColor>

class QProgressBar;
class QWidget;

// The program's common background colour.
inline const QColor CommonBackground(216, 228, 248);

// Gives the window and its controls the common background, except the controls whose name
// starts with "cbo", "Lab", "txt", "NoG", "pcG", "lst" or "MyP": lists and text boxes keep theirs.
void ColourWindow(QWidget* window);

// The program's progress bars: a light background and a blue bar.
void ColourProgressBar(QProgressBar* bar);
