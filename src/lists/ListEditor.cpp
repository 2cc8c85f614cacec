#include "lists/ListEditor.h"

#include "files/DiskRW.h"
#include "lists/DownloadListCheck.h"
#include "lists/ListFiles.h"
#include "lists/ListSelectorModel.h"
#include "messages/Dialogs.h"
#include "messages/ErrorScope.h"
#include "platform/TextFilters.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}  // namespace

ListEditor::ListEditor(AppState& state, ListSelectorModel& mainLists) : m_state(state), m_main(mainLists) {}

void ListEditor::Load()
{
    m_loading = true;
    FillComboBox(true, true);
    m_loading = false;
}

void ListEditor::FillComboBox(bool refillNames, bool readList)
{
    if (refillNames) {
        EnumerateLists(m_state.sDownloadListPath, ListFile::Ending, m_names);
        SortLikeSelector(m_names);
        // The same list as the main window, found by name: both selectors sort alike.
        m_currentList = static_cast<int>(m_names.indexOf(m_main.currentName()));
        m_lastListIndex = m_currentList;
    }
    bool read = false;
    if (readList) {
        TextEncoding encoding = TextEncoding::System;
        m_listText = ReadListFile(m_state, currentName(), read, &encoding);
        if (!read)
            ShowNotification(m_state.text(TextId::ListFileNotFound));
        RemoveTrailingLineBreaks(m_listText);
        if (read)
            CheckDownloadList(m_state, m_listText, currentName(), encoding);
    }
    SetEntries(0);
}

void ListEditor::SelectList(int index)
{
    const bool changed = index != m_lastListIndex;
    m_currentList = index >= 0 && index < m_names.size() ? index : -1;
    if (!m_loading && changed)
        FillComboBox(false, true);
    m_lastListIndex = index;
}

ListEditor::EntryFields ListEditor::SelectEntry(int index)
{
    EntryFields fields;
    m_currentEntry = index >= 0 && index < m_entries.size() ? index : -1;
    const QString entry = m_entries.value(m_currentEntry);
    if (entry.isEmpty()) {
        ShowNotification(m_state.text(TextId::EmptyEntry), true);
    } else if (SplitEntry(entry, fields.code, fields.name)) {
        fields.setCode = fields.setName = true;
    } else {
        ShowNotification(m_state.text(TextId::EntryWithoutComma), true);
        fields.setCode = true;
        fields.code = entry;
    }
    return fields;
}

bool ListEditor::Add(const QString& code, const QString& name)
{
    if (!ListSelected())
        return false;
    if (code.contains(u',')) {
        ShowNotification(m_state.text(TextId::CommaInCode), true);
        return false;
    }
    const QString entry = code + u',' + name;
    QString text = m_listText + CrLf + entry;
    if (text.startsWith(CrLf))
        text.remove(0, 2);
    if (!Commit(text, 0, std::nullopt))
        return false;
    m_currentEntry = static_cast<int>(m_entries.indexOf(entry));
    return true;
}

void ListEditor::Change(const QString& code, const QString& name)
{
    if (!ListSelected())
        return;
    if (code.contains(u',')) {
        ShowNotification(m_state.text(TextId::CommaInCode), true);
        return;
    }
    if (m_currentEntry < 0)
        return;
    // Whole lines only: the same text at the end of a longer line is another entry.
    QStringList lines = m_listText.split(CrLf);
    const qsizetype line = lines.indexOf(m_entries[m_currentEntry]);
    if (line >= 0)
        lines[line] = code + u',' + name;
    Commit(lines.join(CrLf), m_currentEntry, TextId::FundChanged);
}

void ListEditor::Delete(const QString& code, const QString& name)
{
    if (m_currentEntry < 0)
        return;
    const int position = m_currentEntry;
    const QString selected = m_entries[position];
    if (selected.contains(u',') && selected != code + u',' + name) {
        ShowNotification(m_state.text(TextId::FieldsDifferFromEntry), true);
        return;
    }
    QStringList lines = m_listText.split(CrLf);
    lines.removeOne(selected);
    QString text = lines.join(CrLf);
    CollapseLineBreaks(text);
    if (text.startsWith(CrLf))
        text.remove(0, 2);
    Commit(text, position, TextId::FundDeleted);
}

ListEditor::Entered ListEditor::EnterEntry(const QString& code, const QString& name, bool nameTyped)
{
    if (code.trimmed().isEmpty())
        return Entered::Nothing;
    QString selectedCode;
    QString selectedName;
    const bool selected =
        m_currentEntry >= 0 && SplitEntry(m_entries.value(m_currentEntry), selectedCode, selectedName);
    if (selected && selectedCode == code) {
        Change(code, name);
        return Entered::Changed;
    }
    if (selected && !nameTyped && !name.isEmpty() && name == selectedName)
        return Entered::NameNeeded;
    return Add(code, name) ? Entered::Added : Entered::Nothing;
}

void ListEditor::AddFile(const QString& path)
{
    if (!ListSelected())
        return;
    QString codes, message;
    if (!CheckFile(path, codes, message)) {
        ShowNotification(message, true);
        return;
    }
    // The whole list is written anew, so the file is never half-appended and a list without a
    // line break at its end does not run into the first added entry.
    const QString combined = m_listText.isEmpty() ? codes : m_listText + CrLf + codes;
    if (!WriteDownloadListFile(m_state, currentName(), combined, false)) {
        ShowNotification(m_state.text(TextId::FileNotAddedRights), true);
        return;
    }
    FillComboBox(false, true);
    if (m_state.bShowNotif)
        ShowNotification(m_state.text(TextId::FileAdded));
    HandOver();
}

bool ListEditor::CheckFile(const QString& path, QString& text, QString& message) const
{
    if (!ReadUserFile(path, text)) {
        message = m_state.text(TextId::FileNotLoaded);
        return false;
    }
    text = WithCrLf(text);
    RemoveTrailingLineBreaks(text);
    if (text.isEmpty()) {
        message = m_state.text(TextId::FileNotLoaded);
        return false;
    }
    bool blank = false;
    text = RemoveBlankLines(text, blank);
    const QStringList lines = text.split(CrLf);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(u',')) {
            message =
                m_state.text(TextId::CommaMissingOnLine) + QString::number(i + 1) + m_state.text(TextId::FileNotAdded);
            return false;
        }
    }
    return true;
}

void ListEditor::CreateList(const QString& chosenPath)
{
    QString fileName = QFileInfo(chosenPath).fileName();
    if (!fileName.endsWith(ListFile::Ending)) {
        // "Tech.csv" becomes "Tech List.csv"; a name without an extension keeps all its letters.
        if (fileName.size() >= 4 && fileName[fileName.size() - 4] == u'.')
            fileName.chop(4);
        fileName += ListFile::Suffix;
    }
    // New lists always go to the list folder, the only place the selectors look.
    if (!IsValidListName(fileName.chopped(ListFile::Ending.size()).trimmed())) {
        SayNameRefused(false);
        return;
    }
    if (QFileInfo::exists(m_state.sDownloadListPath + fileName)) {
        SayNameRefused(true);
        return;
    }
    if (!WriteDownloadListFile(m_state, fileName, QString(), false))
        return;
    FillComboBox(true, false);
    const qsizetype found = m_names.indexOf(fileName);
    SelectList(static_cast<int>(found >= 0 ? found : m_names.size() - 1));
    m_main.RefillNames();
}

bool ListEditor::Rename(const QString& newName)
{
    if (newName.isEmpty() || !ListSelected())
        return false;
    if (!IsValidListName(newName)) {
        SayNameRefused(false);
        return false;
    }
    const QString oldName = currentName();
    const QString target = newName + ListFile::Suffix;
    const QString folder = m_state.sDownloadListPath;
    if (target == oldName)
        return true;
    if (QFileInfo::exists(folder + target)) {
        SayNameRefused(true);
        return false;
    }
    QFile file(folder + oldName);
    if (!file.exists()) {
        ShowNotification(m_state.text(TextId::ListFileNotFound));
        m_main.ListDeleted(oldName);
        FillComboBox(true, true);
        return false;
    }
    ErrorScope err(QStringLiteral("frmEditList.cmdChangeName_Click"));
    err.step(10);
    if (!file.rename(folder + target))
        return err.fail(AppError::PathAccess(file.errorString()), target);
    m_main.ListRenamed(oldName, target);
    FillComboBox(true, true);
    return true;
}

bool ListEditor::DeleteListConfirmed(const QString& fileName) const
{
    const bool dutch = m_state.strTaal == QStringLiteral("Nederlands");
    const QString question = (dutch ? QStringLiteral("De lijst \"%1\" met %2 regel(s) verwijderen?")
                                    : QStringLiteral("Delete the list \"%1\" with its %2 entries?"))
                                 .arg(ShownListName(fileName))
                                 .arg(m_entries.size());
    int defaultBtn = 2;
    return MsgCstm(question, QStringLiteral("Pricegleaner"), 4, defaultBtn, false,
                   {m_state.text(TextId::Yes), m_state.text(TextId::No)})
               .clicked
           == 1;
}

void ListEditor::DeleteList()
{
    if (!ListSelected())
        return;
    const QString fileName = currentName();
    if (!DeleteListConfirmed(fileName))
        return;
    const int position = m_currentList;
    QFile file(m_state.sDownloadListPath + fileName);
    if (!file.exists()) {
        ShowNotification(m_state.text(TextId::ListFileNotFound));
    } else {
        ErrorScope err(QStringLiteral("frmEditList.cmdDeleteList_Click"));
        err.step(10);
        if (!file.remove()) {
            err.fail(AppError::PathAccess(file.errorString()), fileName);
            return;
        }
    }
    FillComboBox(true, false);
    m_currentList = m_names.isEmpty() ? -1 : qMin(position, static_cast<int>(m_names.size()) - 1);
    m_lastListIndex = m_currentList;
    FillComboBox(false, true);
    m_main.ListDeleted(fileName);
}

bool ListEditor::Commit(const QString& text, int select, std::optional<TextId> notice)
{
    // A failed write (reported by the write) leaves the editor showing what is on disk.
    if (!WriteDownloadListFile(m_state, currentName(), text, false))
        return false;
    m_listText = text;
    SetEntries(select);
    if (notice && m_state.bShowNotif)
        ShowNotification(m_state.text(*notice));
    HandOver();
    return true;
}

void ListEditor::SetEntries(int select)
{
    m_entries.clear();
    if (!m_listText.isEmpty()) {
        m_entries = m_listText.split(CrLf);
        SortLikeSelector(m_entries);
    }
    m_currentEntry = m_entries.isEmpty() ? -1 : qBound(0, select, static_cast<int>(m_entries.size()) - 1);
}

void ListEditor::HandOver()
{
    m_main.TakeEditedText(currentName(), m_listText);
}

QString ListEditor::Say(const char* english, const char* dutch) const
{
    return QString::fromUtf8(m_state.strTaal == u"Nederlands" ? dutch : english);
}

void ListEditor::SayNameRefused(bool taken) const
{
    if (taken)
        ShowNotification(
            Say("A download list with this name already exists.", "Er bestaat al een downloadlijst met deze naam."),
            true);
    else
        ShowNotification(Say("This name cannot be used for a download list. Use letters, digits, blanks and "
                             "- _ + ( ) . @ only.",
                             "Deze naam kan niet voor een downloadlijst dienen. Gebruik alleen letters, cijfers, "
                             "spaties en - _ + ( ) . @."),
                         true);
}

bool ListEditor::ListSelected()
{
    if (m_currentList >= 0)
        return true;
    ShowNotification(Say("No download list is selected.", "Er is geen downloadlijst gekozen."));
    return false;
}
