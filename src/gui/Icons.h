#pragma once

#include <QIcon>
#include <QPixmap>

// The main window's small pictures, drawn so that they look the same on every desktop theme.
namespace Icons {
// The program's own icon in every size it is drawn in: the windows and dialogs carry it.
QIcon Program();
QPixmap Connected(int size);
QPixmap Disconnected(int size);
QPixmap Web(int size);
QPixmap Mail(int size);
}  // namespace Icons
