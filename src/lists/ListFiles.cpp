/*
 * Reads, writes, names and sorts download-list files, and checks names typed for them. Reads go
 * through ReadListFile, which adds the download-list folder through ReadDownloadListFile and then
 * makes every line end CR LF, so the line-break helpers here only ever look for CR LF. The name
 * checks build on each other: CheckFnameInput judges one key, IsValidListName applies it to each
 * character, and AcceptsFixedNameKey applies it before judging the whole name the key would make.
 */
#include "lists/ListFiles.h"

#include "files/DiskRW.h"
#include "files/FileBasics.h"
#include "state/AppState.h"

#include <QDir>
#include <QFile>

namespace {
const QString CrLf = QStringLiteral("\r\n");
// Besides backspace, these are the only characters CheckFnameInput lets through.
const QString FileNameCharacters =
    QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_+(). @");
}  // namespace

bool SplitEntry(const QString& entry, QString& code, QString& name)
{
    const qsizetype comma = entry.indexOf(u',');
    if (comma < 0)
        return false;
    code = entry.left(comma);
    // section takes only the text between the first and second comma, so "AAPL,Apple,Inc" gives
    // the name "Apple".
    name = entry.section(u',', 1, 1);
    return true;
}

bool EnumerateLists(const QString& folder, const QString& ending, QStringList& names)
{
    names.clear();
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Folders and hidden or system entries count too, as long as their name ends in `ending`.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.endsWith(ending, Qt::CaseSensitive))
            names.append(entry);
    }
    return !names.isEmpty();
}

void SortLikeSelector(QStringList& items)
{
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        // Letter case only breaks ties, by code unit: "apple" and "Apple" fold equal, and "Apple"
        // comes first because 'A' is below 'a'. stable_sort keeps exact duplicates in their order.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QString DefaultListText()
{
    QFile resource(QStringLiteral(":/lists/DefaultList.csv"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(resource.readAll());
}

QString WithCrLf(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR followed by an LF is one line end, so the LF is skipped: "a\r\nb\nc\rd" gives three
        // CR LF and never a doubled one.
        if (c == u'\r') {
            out += CrLf;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += CrLf;
        } else {
            out += c;
        }
    }
    return out;
}

QString ReadListFile(const AppState& state, const QString& fileName, bool& success, TextEncoding* encoding)
{
    // Success starts false because ReadDownloadListFile only ever sets it to true.
    success = false;
    if (fileName.isEmpty())
        return {};
    return WithCrLf(ReadDownloadListFile(state, fileName, success, encoding));
}

void RemoveTrailingLineBreaks(QString& text)
{
    while (text.endsWith(CrLf))
        text.chop(2);
}

void CollapseLineBreaks(QString& text)
{
    static const QString doubled = CrLf + CrLf;
    // One replace pass halves a run instead of removing it, so it repeats: three line breaks
    // become two, then one.
    while (text.contains(doubled))
        text.replace(doubled, CrLf);
    RemoveTrailingLineBreaks(text);
}

bool IsValidListName(const QString& name)
{
    if (name.trimmed().isEmpty() || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        if (CheckFnameInput(c.unicode()) == 0)
            return false;
    }
    return true;
}

int CheckFnameInput(int keyCode)
{
    if (keyCode == 8)
        return keyCode;
    // The range is checked before QChar is built from the code, because a QChar holds only 16
    // bits.
    if (keyCode <= 0 || keyCode > 0xFFFF || !FileNameCharacters.contains(QChar(keyCode)))
        return 0;
    return keyCode;
}

bool AcceptsFixedNameKey(const QString& text, qsizetype from, qsizetype to, int keyCode)
{
    if (CheckFnameInput(keyCode) == 0)
        return false;
    if (keyCode == 8)
        return true;
    QString typed = text;
    // The key replaces the selection as typing would, and the whole resulting name is judged, not
    // the key alone.
    typed.replace(from, to - from, QChar(keyCode));
    return IsPlainFileName(typed);
}

QString ReadDownloadListFile(const AppState& state, const QString& fileName, bool& success, TextEncoding* encoding)
{
    QString content;
    TextEncoding read = TextEncoding::System;
    if (ReadTextFile(state.sDownloadListPath + fileName, content, read))
        success = true;
    if (encoding)
        *encoding = read;
    return content;
}

bool WriteDownloadListFile(const AppState& state, const QString& fileName, const QString& content, bool append,
                           TextEncoding encoding)
{
    const QString path = state.sDownloadListPath + fileName;
    // Appending goes through WriteFileToDisk, which is not given the encoding.
    if (append)
        return WriteFileToDisk(path, WriteMode::Append, content);
    return WriteTextFile(path, content, encoding);
}

QString ShownListName(const QString& fileName)
{
    // Only the suffix with its blank is cut, so "TechList.csv" stays whole.
    return fileName.endsWith(ListFile::Suffix) ? fileName.chopped(ListFile::Suffix.size()) : fileName;
}

QStringList ShownListNames(const QStringList& fileNames)
{
    QStringList shown;
    shown.reserve(fileNames.size());
    for (const QString& fileName : fileNames)
        shown.append(ShownListName(fileName));
    return shown;
}
