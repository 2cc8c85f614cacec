#pragma once

#include "platform/PlatformFolders.h"

#include <QString>
#include <QStringList>

#include <functional>

struct AppState;

// "pricegleaner --set-key SOURCE": a machine without a display enters its key here instead of in
// the settings window. The key is read through `readKey` (given the prompt), never from the
// command line, so that it stays out of the shell's history; it is saved in the settings line the
// settings window writes, in a file readable by its owner only, and it is never shown or logged.
// `arguments` are the words after "--set-key". Exit code: 0 saved, 1 the settings file could not
// be read or written, 2 no known source or no usable key.
int SetApiKeyCommand(AppState& state, PlatformFolders folders, const QStringList& arguments,
                     const std::function<QString(const QString& prompt)>& readKey);
