#pragma once

#include <QString>

// The folders the desktop provides, each without a trailing "/". Empty when unknown.
struct PlatformFolders {
    QString programFolder;  // folder of the executable
    QString appData;        // per-user settings: $XDG_CONFIG_HOME or ~/.config
    QString commonAppData;  // download lists: $XDG_DATA_HOME or ~/.local/share
    QString documents;
    QString desktop;
    QString temp;          // $TEMP, else the system's temporary folder
    QString programFiles;  // where other programs are installed: /opt

    // The folders of this machine and user.
    static PlatformFolders System();
};
