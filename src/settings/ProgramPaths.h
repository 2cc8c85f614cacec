#pragma once

#include "platform/PlatformFolders.h"

#include <QString>

struct AppState;

// Where the program keeps its files. Portable when "Portable.dat" lies next to the executable:
// then settings and lists live in "Data/" beside it; otherwise settings go to the per-user
// configuration folder and lists to the per-user data folder, each under "Pricegleaner/".
class ProgramPaths {
public:
    ProgramPaths(AppState& state, PlatformFolders folders);

    // Fills sSettingsPath, sDownloadListPath, strHelpFilePath, sDocumentsFolder, sSystemTempFolder.
    bool SetProgramPaths();

    // The default storage folder: the Plotkeeper data folder when that program is installed
    // (result true), else "Pricegleaner Downloads/" in the documents folder, created.
    bool SetDefaultStorageFolder();
    // The system temporary folder, or "Temp/" in the storage folder when that does not exist.
    void SetDefaultTempFolder();

    bool portable() const { return m_portable; }
    QString commonFolder() const { return m_common; }

private:
    bool SetCommonPath();
    bool SetSettingsPath();
    bool SetDownloadListPath();
    // The documents folder, or the desktop when there is none (the logs then go there).
    QString DocumentsOrDesktop();

    AppState& m_state;
    PlatformFolders m_folders;
    bool m_portable = false;
    QString m_common;
};

// Whether "Portable.dat" lies next to the program.
bool IsPortable(const PlatformFolders& folders);
// The folder of the download lists, found without making anything.
QString DownloadListFolder(const PlatformFolders& folders);

// "path" with a "/" appended when it does not end in one.
QString WithSlash(const QString& path);

// "Pricegleaner Downloads/" in the documents folder: the storage folder when the settings name none.
QString DocumentsStorageFolder(const AppState& state);

// The folder of the help pages: "help/" next to the program (the build tree, a portable copy),
// else the installed pages in the data folder beside the program's folder
// ("<prefix>/share/pricegleaner/help/" for "<prefix>/bin/pricegleaner"). When neither exists,
// "help/" next to the program, so that a message can name where the pages were looked for.
QString HelpFolderBeside(const QString& programFolder);

// The help folder of the current language: help/<language>/ next to the program.
QString HelpFolderFor(const AppState& state);
