#include "settings/ProgramPaths.h"

#include "messages/ErrorScope.h"
#include "state/AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool MakeFolder(const QString& folder)
{
    return QDir().mkpath(folder);
}
}  // namespace

QString WithSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

ProgramPaths::ProgramPaths(AppState& state, PlatformFolders folders) : m_state(state), m_folders(std::move(folders)) {}

bool ProgramPaths::SetProgramPaths()
{
    if (!SetCommonPath() || !SetSettingsPath() || !SetDownloadListPath())
        return false;
    m_state.strHelpFilePath = HelpFolderBeside(m_folders.programFolder);
    m_state.sDocumentsFolder = WithSlash(DocumentsOrDesktop());
    m_state.sSystemTempFolder = m_folders.temp.isEmpty() ? QString() : WithSlash(m_folders.temp);
    return true;
}

bool ProgramPaths::SetCommonPath()
{
    ErrorScope err(QStringLiteral("frmPricegleaner.SetCommonPath"));
    m_portable = IsPortable(m_folders);
    if (m_portable) {
        m_common = WithSlash(m_folders.programFolder);
        return true;
    }
    err.step(10);
    m_common = WithSlash(m_folders.appData) + QStringLiteral("Pricegleaner/");
    if (!MakeFolder(m_common))
        return err.fail(AppError::PathAccess(m_common));
    return true;
}

bool ProgramPaths::SetSettingsPath()
{
    ErrorScope err(QStringLiteral("frmPricegleaner.SetSettingsPath"));
    if (!m_portable) {
        m_state.sSettingsPath = m_common + QStringLiteral("settings.ini");
        return true;
    }
    err.step(10);
    const QString data = m_common + QStringLiteral("Data/");
    if (!MakeFolder(data))
        return err.fail(AppError::PathAccess(data));
    m_state.sSettingsPath = data + QStringLiteral("settings.ini");
    return true;
}

bool ProgramPaths::SetDownloadListPath()
{
    ErrorScope err(QStringLiteral("frmPricegleaner.SetDownloadListPath"));
    m_state.sDownloadListPath = DownloadListFolder(m_folders);
    if (m_portable)
        return true;
    err.step(10);
    if (!MakeFolder(m_state.sDownloadListPath))
        return err.fail(AppError::PathAccess(m_state.sDownloadListPath));
    return true;
}

QString ProgramPaths::DocumentsOrDesktop()
{
    if (!m_folders.documents.isEmpty() && MakeFolder(m_folders.documents))
        return m_folders.documents;
    if (!m_folders.desktop.isEmpty() && MakeFolder(m_folders.desktop)) {
        m_state.bLogsOnDesktop = true;
        return m_folders.desktop;
    }
    // Neither folder can be had: the logs go to the current folder.
    return QDir::currentPath();
}

bool ProgramPaths::SetDefaultStorageFolder()
{
    ErrorScope err(QStringLiteral("frmPricegleaner.SetDefaultStorageFolder"));
    const QString plotkeeper = WithSlash(m_folders.programFiles) + QStringLiteral("Plotkeeper/Data/Temp");
    if (QDir(plotkeeper).exists()) {
        m_state.strOpslagPad = plotkeeper;
        return true;
    }
    err.step(10);
    m_state.strOpslagPad = DocumentsStorageFolder(m_state);
    if (!MakeFolder(m_state.strOpslagPad))
        err.fail(AppError::PathAccess(m_state.strOpslagPad));
    return false;
}

void ProgramPaths::SetDefaultTempFolder()
{
    m_state.strTempPad = m_state.sSystemTempFolder;
    if (!m_state.strTempPad.isEmpty() && QDir(m_state.strTempPad).exists())
        return;
    ErrorScope err(QStringLiteral("frmPricegleaner.SetDefaultTempFolder"));
    m_state.strTempPad = WithSlash(m_state.strOpslagPad) + QStringLiteral("Temp/");
    if (!MakeFolder(m_state.strTempPad))
        err.fail(AppError::PathAccess(m_state.strTempPad));
}

QString DocumentsStorageFolder(const AppState& state)
{
    return state.sDocumentsFolder + QStringLiteral("Pricegleaner Downloads/");
}

QString HelpFolderBeside(const QString& programFolder)
{
    const QString beside = WithSlash(programFolder) + QStringLiteral("help/");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed =
        WithSlash(QDir::cleanPath(WithSlash(programFolder) + QStringLiteral(PG_INSTALLED_HELP_FROM_PROGRAM)));
    return QFileInfo(installed).isDir() ? installed : beside;
}

QString HelpFolderFor(const AppState& state)
{
    return state.strHelpFilePath + state.strTaal + u'/';
}

bool IsPortable(const PlatformFolders& folders)
{
    return QFile::exists(WithSlash(folders.programFolder) + QStringLiteral("Portable.dat"));
}

QString DownloadListFolder(const PlatformFolders& folders)
{
    if (IsPortable(folders))
        return WithSlash(folders.programFolder) + QStringLiteral("Data/");
    return WithSlash(folders.commonAppData) + QStringLiteral("Pricegleaner/");
}
