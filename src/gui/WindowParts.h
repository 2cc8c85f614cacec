#pragma once

#include "gui/NamedWidget.h"

#include <QString>

class QDialog;
class QGroupBox;
class QPushButton;
class QWidget;
struct AppState;

// The help and close buttons at the foot of a window, in a frame named `frameName`: "cmdHelp"
// on the left, "cmdCancel" on the right and `extra` (if any) beside it. Cancel is the window's
// default button, so Enter and Escape close it; Help and F1 open help page `context`.
struct HelpAndClose {
    QGroupBox* frame;
    QPushButton* help;
    QPushButton* cancel;
};
HelpAndClose AddHelpAndClose(QDialog* window, const AppState& state, int context, const char* frameName,
                             QPushButton* extra = nullptr);

// Places the window over the middle of the window that owns it.
void CentreOverOwner(QWidget* window);
