#include "gui/BrowseForFolder.h"

#include <QFileDialog>

QString BrowseForFolderMem(QWidget* owner, const QString& title, const QString& initialFolder)
{
    return QFileDialog::getExistingDirectory(owner, title, initialFolder, QFileDialog::ShowDirsOnly);
}
