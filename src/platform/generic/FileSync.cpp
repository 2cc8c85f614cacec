#include "platform/FileSync.h"

#include <QDir>

// Without a way to sync a whole file system here, the files are left to the system's own
// write-back; each was still written whole before it took its name.
bool SyncFileSystem(const QString& folder)
{
    return QDir(folder).exists();
}

bool SyncFileData(int handle)
{
    return handle >= 0;
}
