#pragma once

#include <QString>

class QWidget;

// The folder picker: the chosen folder, or an empty text when the user cancels.
QString BrowseForFolderMem(QWidget* owner, const QString& title, const QString& initialFolder);
