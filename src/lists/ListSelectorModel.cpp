/*
 * Keeps the main window's list and ticker selectors in AppState terms: which list files are
 * offered, which one is selected, and the tickers of that list. A selection goes through
 * setCurrentIndex, which reads the file into strAlleCodes through ReadList and turns it into
 * tickers through FillFunds. It skips this when bFormLoad or bSkipReadingDlList is set, or when
 * the position is the last one handled. The refill methods note the selected name first, because
 * FillDownloadListNames clears the selection.
 */
#include "lists/ListSelectorModel.h"

#include "files/DiskRW.h"
#include "lists/DownloadListCheck.h"
#include "lists/ListFiles.h"
#include "messages/Dialogs.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

ListSelectorModel::ListSelectorModel(AppState& state, QObject* parent) : QObject(parent), m_state(state) {}

void ListSelectorModel::FillDownloadListNames()
{
    m_names.clear();
    // The selection is cleared first, since the old index may point at another list once the names
    // change.
    SetCurrent(-1);
    if (EnumerateLists(m_state.sDownloadListPath, ListFile::Ending, m_names)) {
        SortLikeSelector(m_names);
        Q_EMIT namesChanged();
        return;
    }
    // A write failure is reported by the write itself; the name is offered all the same.
    WriteDownloadListFile(m_state, ListFile::DefaultName, DefaultListText(), false);
    m_names = {ListFile::DefaultName};
    Q_EMIT namesChanged();
    // A new user has just been welcomed; the list that comes with the program needs no notice then.
    if (!m_state.bFirstStart)
        ShowNotification(m_state.text(TextId::ListNotFoundStandardMade), true);
}

void ListSelectorModel::SelectDownloadList(const QString& fileName)
{
    if (m_names.isEmpty())
        return;
    if (!fileName.isEmpty()) {
        // The program moves the selection: nothing is read, strAlleCodes stays as it is.
        const bool loading = m_state.bFormLoad;
        // bFormLoad makes setCurrentIndex skip reading. Its earlier value is put back, not false,
        // so a load already going on stays a load.
        m_state.bFormLoad = true;
        const qsizetype found = m_names.indexOf(fileName);
        setCurrentIndex(static_cast<int>(found >= 0 ? found : m_names.size() - 1));
        m_state.bFormLoad = loading;
        return;
    }
    bool number = false;
    // sLastUsedList holds a position: "2" with five lists selects the third, while "7" or a
    // non-number selects the first.
    const int lastUsed = m_state.sLastUsedList.trimmed().toInt(&number);
    setCurrentIndex(number && lastUsed >= 0 && lastUsed < m_names.size() ? lastUsed : 0);
}

void ListSelectorModel::setCurrentIndex(int index)
{
    Q_EMIT selectionClicked();
    SetCurrent(index);
    // m_lastListIndex is updated below even when nothing is read, so a later click on that same
    // position reads nothing.
    if (!m_state.bFormLoad && index != m_lastListIndex && !m_state.bSkipReadingDlList) {
        ReadList(currentName());
        FillFunds();
    }
    m_lastListIndex = index;
}

void ListSelectorModel::RefillNames()
{
    const QString selected = currentName();
    FillDownloadListNames();
    SelectDownloadList(selected);
}

void ListSelectorModel::ReadSelectedList()
{
    if (m_current >= 0)
        ReadList(currentName());
}

void ListSelectorModel::FillFunds()
{
    // Text of fewer than three characters counts as no list: aCodes keeps a single empty entry and
    // no ticker is selected.
    if (m_state.strAlleCodes.size() < 3) {
        m_state.aCodes = QStringList{QString()};
        m_state.cboFondsItems.clear();
        m_state.cboFondsListIndex = -1;
    } else {
        CollapseLineBreaks(m_state.strAlleCodes);
        m_state.aCodes = m_state.strAlleCodes.split(QStringLiteral("\r\n"));
        // aCodes keeps the file's order; only the copy the ticker selector shows is sorted.
        m_state.cboFondsItems = m_state.aCodes;
        SortLikeSelector(m_state.cboFondsItems);
        m_state.cboFondsListIndex = 0;
    }
    Q_EMIT fundsChanged();
}

void ListSelectorModel::setFundIndex(int index)
{
    m_state.cboFondsListIndex = index >= 0 && index < m_state.cboFondsItems.size() ? index : -1;
}

void ListSelectorModel::SelectFund(const QString& entry)
{
    QStringList& items = m_state.cboFondsItems;
    if (!items.contains(entry))
        items.append(entry);
    const QString code = entry.section(u',', 0, 0);
    qsizetype index = 0;
    // The search stops at the last item. When no earlier item's upper-cased code equals the
    // entry's code, the last item is chosen, which is the entry itself when it was just appended.
    while (index < items.size() - 1 && items.at(index).section(u',', 0, 0).toUpper() != code)
        ++index;
    m_state.cboFondsListIndex = static_cast<int>(index);
    Q_EMIT fundsChanged();
}

void ListSelectorModel::TakeEditedText(const QString& fileName, const QString& text)
{
    if (fileName.isEmpty() || fileName != currentName())
        return;
    m_state.strAlleCodes = text;
    FillFunds();
}

void ListSelectorModel::ListRenamed(const QString& oldName, const QString& newName)
{
    const QString selected = currentName();
    FillDownloadListNames();
    SelectDownloadList(selected == oldName ? newName : selected);
}

void ListSelectorModel::ListDeleted(const QString& fileName)
{
    const QString selected = currentName();
    const int position = m_current;
    FillDownloadListNames();
    if (selected != fileName) {
        SelectDownloadList(selected);
        return;
    }
    // Our own list is gone: take the one now at its place, and its tickers.
    if (m_names.isEmpty())
        return;
    // The list after the deleted one moves into its position; deleting the last of five lists
    // selects the new last, index 3.
    SetCurrent(qMin(position, static_cast<int>(m_names.size()) - 1));
    // Recording the position stops a following setCurrentIndex to the same position from reading
    // the list again.
    m_lastListIndex = m_current;
    ReadList(currentName());
    FillFunds();
}

void ListSelectorModel::SetCurrent(int index)
{
    // An index out of range becomes -1, and currentName then gives an empty name for
    // cboDownloadListText.
    m_current = index >= 0 && index < m_names.size() ? index : -1;
    m_state.cboDownloadListText = currentName();
    Q_EMIT currentChanged(m_current);
}

void ListSelectorModel::ReadList(const QString& fileName)
{
    bool read = false;
    TextEncoding encoding = TextEncoding::System;
    // Whether the file could be read is not checked: an unreadable file gives empty text, which is
    // still checked and stored in strAlleCodes.
    QString text = ReadListFile(m_state, fileName, read, &encoding);
    CheckDownloadList(m_state, text, fileName, encoding);
    m_state.strAlleCodes = text;
}
