#pragma once

#include <QPixmap>

// The main window's small pictures, drawn so that they look the same on every desktop theme.
namespace Icons {
QPixmap Connected(int size);
QPixmap Disconnected(int size);
QPixmap Web(int size);
QPixmap Mail(int size);
}  // namespace Icons
