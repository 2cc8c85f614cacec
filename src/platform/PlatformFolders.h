#pragma once

#include <QString>

#include <functional>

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

// The user's home folder, from which the per-user folders follow: HOME when it is set, else the
// one the password database gives the user (asked only then). Empty when neither names a folder
// the program may use: a home from the database must be absolute and not the root folder, where
// Qt's own fallback would have the program make its folders.
QString UserHome(const QString& homeVariable, const std::function<QString()>& passwordDatabaseHome);

// Puts the user's home into HOME when the environment lacks it, so that Qt's folders (documents,
// desktop) and the program's agree. False when no home can be had. Called before Qt starts.
bool SettleHomeFolder();
