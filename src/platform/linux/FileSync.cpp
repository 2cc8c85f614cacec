#include "platform/FileSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool SyncFileSystem(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

bool SyncFileData(int handle)
{
    return ::fdatasync(handle) == 0;
}
