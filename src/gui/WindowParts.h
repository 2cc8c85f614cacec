#pragma once

#include <QString>

class QDialog;
class QGroupBox;
class QPushButton;
class QWidget;
struct AppState;

// A control with the name the program's texts and tests know it by.
template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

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
