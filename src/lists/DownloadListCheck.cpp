#include "lists/DownloadListCheck.h"

#include "convert/Dates.h"
#include "files/DiskRW.h"
#include "lists/ListFiles.h"
#include "messages/Dialogs.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QStringList>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString Reserved = QStringLiteral("<>:/\\|?*");

// An entry without a comma stays as it is; the download skips it.
bool CorrectCommas(QString& entry)
{
    bool changed = false;
    while (entry.endsWith(u',')) {
        entry.chop(1);
        changed = true;
    }
    const qsizetype first = entry.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : entry.indexOf(u',', first + 1);
    if (second >= 0) {
        entry = entry.left(second) + entry.mid(second).replace(u',', u';');
        changed = true;
    }
    return changed;
}

bool CorrectReservedCharacter(QString& entry)
{
    int index = -1;
    if (FindInvalidChar(entry, index))
        return false;
    if (index == 0)
        entry.remove(u'"');
    else
        entry.replace(Reserved[index - 1], u'-');
    return true;
}
}  // namespace

bool FindInvalidChar(const QString& entry, int& index)
{
    if (entry.contains(u'"')) {
        index = 0;
        return false;
    }
    for (int position = 1; position <= Reserved.size(); ++position) {
        if (entry.contains(Reserved[position - 1])) {
            index = position;
            return false;
        }
    }
    return true;
}

bool CorrectListText(QString& listText)
{
    static const QString doubled = CrLf + CrLf;
    bool changed = false;
    while (listText.contains(doubled)) {
        listText.replace(doubled, CrLf);
        changed = true;
    }
    QStringList entries = listText.split(CrLf);
    for (QString& entry : entries) {
        int commas = 0;
        CountDelimters(entry, u",", commas);
        if (commas == 1)
            changed |= CorrectReservedCharacter(entry);
        else
            changed |= CorrectCommas(entry);
    }
    if (changed) {
        listText = entries.join(CrLf);
        RemoveTrailingLineBreaks(listText);
    }
    return changed;
}

bool CheckDownloadList(const AppState& state, QString& listText, const QString& fileName, TextEncoding encoding)
{
    if (listText.isEmpty() || fileName.isEmpty())
        return false;
    if (CorrectListText(listText)) {
        WriteDownloadListFile(state, fileName, listText, false, encoding);
        if (state.bShowNotif)
            ShowNotification(state.text(TextId::ListCorrected), true);
    }
    return true;
}
