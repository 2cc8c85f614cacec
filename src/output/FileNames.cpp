/*
 * Builds the folders and full paths of the output files from the settings in AppState. A base name
 * comes from a fixed name, the download list's name, or the parts chosen for a stock (date, code,
 * name), and is made safe to use as a file name by NamePart. IndexedNamePlusExt then adds the
 * extension; when files must not be overwritten, it first probes the disk for the first free "
 * (n)" index. Names whose first three characters match a device name are renamed by
 * ApplyReservedNameRule, either by appending "1" or by placing the index in front.
 */
#include "output/FileNames.h"

#include "messages/ErrorScope.h"
#include "output/OutputFormat.h"
#include "state/AppState.h"
#include "state/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace {
// ListFileName removes this suffix wherever it occurs, while DownloadListName only chops it from
// the end: "Funds List.csv" becomes "Funds" in both.
const QString kListSuffix = QStringLiteral(" List.csv");
// The device names as the rule has always read them (note "COM3 COM4" without a comma).
const QString kReservedNames = QStringLiteral(
    "CON,PRN,AUX,NUL,COM1,COM2,COM3 COM4,COM5,COM6,COM7,COM8,COM9,LPT1,LPT2,LPT3,LPT4,LPT5,LPT6,LPT7,LPT8,LPT9");
// What an automatic or fixed name falls back to when it comes out empty.
const QString kUnknownStock = QStringLiteral("unknown_stockname");
const QString kFixedFallback = QStringLiteral("Quotes");

// An empty folder stays empty, so a bare name is not turned into a path starting at "/".
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The all-in-one file of a download list is named for the list.
QString ListFileName(const AppState& state)
{
    return QString(state.cboDownloadListText).remove(kListSuffix);
}

// Gives 0 when the path has no "/", so the whole path then counts as the file name.
qsizetype FileNameStart(const QString& path)
{
    return path.lastIndexOf(u'/') + 1;
}

QString FixedName(const AppState& state)
{
    return state.strFixedFilename.isEmpty() ? kFixedFallback : state.strFixedFilename;
}

// A name part of a file name: a "/" inside a stock's name or code would point into a folder, and
// a NUL would cut the name short.
QString NamePart(QString part)
{
    // Only the name part passes through here; the folder prefix keeps its slashes.
    return part.replace(u'/', u'-').replace(QChar(u'\0'), u'-');
}
}  // namespace

// The out-parameter is set before the folder is made, so it already holds the path (with a
// trailing "/") when creation fails. QDir::mkdir makes only the last level, so a sub-folder under
// a missing storage folder cannot be created.
bool GetFolderOpslag(const AppState& state, QString& folder)
{
    ErrorScope err(QStringLiteral("ConvertBas.GetFolderOpslag"));
    err.step(10);
    folder = state.bSavePerDir ? WithSlash(state.strOpslagPad) + DownloadListName(state) : state.strOpslagPad;
    err.step(20);
    // The folder is tested and made without the trailing slash that the caller receives.
    const QString created = folder;
    folder = WithSlash(folder);
    if (!QFileInfo(created).isDir() && !QDir().mkdir(created))
        return err.fail(AppError::PathAccess(QStringLiteral("folder cannot be created")),
                        QStringLiteral("sTemp=") + created);
    return true;
}

QString DownloadListName(const AppState& state)
{
    // The command-line name is used as given; " List.csv" is stripped only from the selector's
    // text.
    if (state.bCmdLine)
        return state.sDList;
    QString name = state.cboDownloadListText;
    if (name.endsWith(kListSuffix))
        name.chop(kListSuffix.size());
    return name;
}

QString MakeDedicatedFileName(const AppState& state, const QString& code, const QString& name, const QString& folder)
{
    const QString separator = QStringLiteral(" - ");
    QString text;
    // With strLandCode "1", everything from the first dot of the code is cut: "ABC.AS" becomes
    // "ABC".
    if (state.bCodeFN) {
        text = code;
        if (state.strLandCode == u"1" && text.contains(u'.'))
            text.truncate(text.indexOf(u'.'));
    }
    if (state.bNameFN)
        text = text.isEmpty() ? name : text + separator + name;
    if (state.bDateFN) {
        const QString date = Clock::today().toString(u"yyyy-MM-dd");
        // The date always goes in front: code "ABC" and name "Acme" give "<today> - ABC - Acme".
        text = text.isEmpty() ? date : date + separator + text;
    }
    // This handles an empty name after a code: "ABC" + " - " + "" gives "ABC - ", which is trimmed
    // to "ABC".
    if (text.endsWith(separator))
        text.chop(separator.size());
    // The fallback is used only when every chosen part came out empty.
    return folder + (text.isEmpty() ? kUnknownStock : NamePart(text));
}

QString AutomaticFileName(const AppState& state, const QString& code, const QString& name)
{
    // The example is built with an empty folder, so only the name and extension are returned.
    const QString file = state.bDLlistFN ? ListFileName(state) : MakeDedicatedFileName(state, code, name, QString());
    return file + u'.' + state.strFileExtension;
}

QString GetFileNameOneDownloadedFund(const AppState& state, const QString& code, const QString& name,
                                     const QString& folder)
{
    // A fixed name is joined to the folder as it is, without passing through NamePart.
    if (!state.strFixedFilename.isEmpty())
        return folder + state.strFixedFilename;
    return MakeDedicatedFileName(state, code, name, folder);
}

QString FileNameForStock(const AppState& state, const QString& code, const QString& name, const QString& folder)
{
    QString path;
    // A download-list run always uses the dedicated name; the fixed name is considered only
    // outside list runs.
    if (state.bList)
        path = MakeDedicatedFileName(state, code, name, folder);
    else if (state.bAutomaticFileName)
        path = GetFileNameOneDownloadedFund(state, code, name, folder);
    else
        path = folder + FixedName(state);
    return IndexedNamePlusExt(state, path);
}

QString CreateFileNameOneFund(const AppState& state, const QStringList& blocks, const QString& tempFileName,
                              const QString& folder)
{
    // The fixed name is returned without an extension or index; callers add those.
    if (!state.bAutomaticFileName)
        return folder + FixedName(state);
    QString firstLine;
    // Takes the first non-empty line of the first block; when there are no blocks, value(0) gives
    // an empty text and so empty columns.
    for (QStringView line : QStringView(blocks.value(0)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        firstLine = line.toString();
        break;
    }
    const QStringList columns = firstLine.split(state.strDelimiter);
    const int nameColumn = FieldColumn(state.strOutputFormat, u"Name");
    const int codeColumn = FieldColumn(state.strOutputFormat, u"Code");
    QString name = nameColumn < 0 ? QString() : columns.value(nameColumn);
    const QString code =
        codeColumn < 0 ? QString() : columns.value(codeColumn).replace(QStringLiteral("'.'"), QStringLiteral("."));
    if (name.isEmpty() && code.isEmpty())
        name = tempFileName;
    return MakeDedicatedFileName(state, code, name, folder);
}

QString CreateFileNameDlListPerDate(const AppState& state, const QString& date, const QString& folder)
{
    // An automatic name is the date, a space and the list's name.
    const QString name = state.bAutomaticFileName ? date + u' ' + DownloadListName(state) : FixedName(state);
    QString path = state.bOverWriteFiles ? folder + name + u'.' + state.strFileExtension
                                         : GetNextFileNameWithIndex(folder + name, state.strFileExtension);
    // The reserved-name check runs on the finished path, extension included; the empty extension
    // argument tells the rule that the path already carries it.
    if (IsReservedDeviceName(path))
        ApplyReservedNameRule(state, path, QString());
    return path;
}

QString DLlistFileName(const AppState& state, const QString& folder)
{
    return IndexedNamePlusExt(state, folder + ListFileName(state));
}

QString IndexedNamePlusExt(const AppState& state, const QString& path)
{
    // Without overwriting, the extension is appended even if the path already ends with it.
    if (!state.bOverWriteFiles)
        return GetNextFileNameWithIndex(path, state.strFileExtension);
    const QString extension = u'.' + state.strFileExtension;
    return path.endsWith(extension) ? path : path + extension;
}

QString GetNextFileNameWithIndex(const QString& path, const QString& extension)
{
    QString indexed = path;
    // The index search runs only when the plain name with its extension is already taken.
    if (QFileInfo::exists(path + u'.' + extension))
        MakeUniqueIndexedName(indexed, extension);
    return indexed + u'.' + extension;
}

void AddExtensionOrIndex(const AppState& state, QString& path)
{
    path = IndexedNamePlusExt(state, path);
}

bool MakeUniqueIndexedName(QString& path, const QString& extension)
{
    if (path.isEmpty())
        return false;
    const qsizetype start = FileNameStart(path);
    const bool reserved = IsReservedDeviceName(path);
    // Every candidate is built from the unchanged path; the path is changed only once a free one
    // is found.
    const auto candidate = [&](int n) {
        const QString index = u'(' + QString::number(n) + u')';
        // For a reserved name the index goes after the folder and in front of the name:
        // "dir/Conoco" becomes "dir/(1) Conoco".
        return reserved ? path.left(start) + index + u' ' + path.sliced(start) : path + u' ' + index;
    };
    // With an empty extension the path names the file itself.
    const auto taken = [&](const QString& name) {
        return QFileInfo::exists(extension.isEmpty() ? name : name + u'.' + extension);
    };
    int n = 1;
    // Counts up from 1 until no file exists: with "Quotes.csv" and "Quotes (1).csv" on disk, the
    // result is "Quotes (2)".
    while (taken(candidate(n)))
        ++n;
    path = candidate(n);
    return true;
}

bool IsReservedDeviceName(const QString& path)
{
    const QString name = path.sliced(FileNameStart(path));
    // The name's first three characters are searched inside the comma-joined list, ignoring case:
    // "conoco.csv" gives "con", which is found in "CON".
    return !name.isEmpty() && kReservedNames.contains(name.left(3), Qt::CaseInsensitive);
}

bool ApplyReservedNameRule(const AppState& state, QString& path, const QString& extension)
{
    if (!state.bOverWriteFiles)
        return MakeUniqueIndexedName(path, extension);
    // The "1" goes before the extension, so the file keeps the extension the TA program looks for.
    const QString ownExtension = u'.' + state.strFileExtension;
    // The "1" goes before the extension only when no extension was passed in, the path ends with
    // the settings' extension, and at least one character of the name comes before it.
    const bool carriesExtension =
        extension.isEmpty() && path.endsWith(ownExtension) && path.size() - ownExtension.size() > FileNameStart(path);
    // "dir/Conoco.csv" becomes "dir/Conoco1.csv"; "dir/Conoco" with a given extension becomes
    // "dir/Conoco1".
    path.insert(carriesExtension ? path.size() - ownExtension.size() : path.size(), u'1');
    return true;
}
