#pragma once

#include <QString>

// Forces everything written to the file system that holds `folder` to disk; false when the
// folder cannot be opened or the sync fails.
bool SyncFileSystem(const QString& folder);

// Forces the data written to an open file to disk; false when that fails.
bool SyncFileData(int handle);
