#pragma once

#include "gui/NamedWidget.h"

#include <QRect>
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

// Gives a window not yet shown the size its contents ask for. Texts set before the first show
// leave stale size hints behind in plain container widgets (their layouts tell no one above them
// until they are shown): each widget's hint is refreshed first, so the window is not sized for
// its captions as they were before the texts came.
void SizeToContents(QWidget* window);

// A window the user may resize: its minimum becomes the size its contents ask for now, a window
// not yet shown takes that size, and a shown one grows to it where it is smaller but never
// shrinks. Called when texts or names change; what a run shows or hides is given its place
// beforehand, so that a run never changes the window's size.
void KeepContentsWhole(QWidget* window);

// Places the window over the middle of the window that owns it, then keeps it on the screen.
void CentreOverOwner(QWidget* window);

// The widget's place in its layout stays while it is hidden.
void KeepPlaceWhenHidden(QWidget* widget);

// The frame of a window moved and, where it must, made smaller to lie inside `area`: a frame
// inside it comes back unchanged; one that runs off at a side is moved in at that side; one
// larger than the area keeps its top-left corner, and so its title bar, in the area.
QRect FrameInside(const QRect& frame, const QRect& area);

// Keeps a top-level window, frame included, inside its screen's available area: no larger than
// the area (as far as its minimum size allows) and moved into it where it would run off; now and
// each time it is shown.
void FitToScreen(QWidget* window);

// Puts the window's frame, title bar included, at `frameTopLeft` (as pos() reads it back), then
// keeps it on the screen. A window not yet shown is placed again once the window manager has
// framed it: until then only its contents can be placed, and the frame would come to lie the
// height of its title bar higher.
void PlaceFrameAt(QWidget* window, const QPoint& frameTopLeft);

// A frameless scroll area around `body` that asks for the body's whole size: the window shows
// the body uncut wherever the screen has room, and scrolls it where the screen is smaller.
QWidget* Scrolling(QWidget* body);
