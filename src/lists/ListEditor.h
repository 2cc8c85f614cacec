#pragma once

#include "texts/TextIds.h"

#include <QString>
#include <QStringList>

#include <optional>

struct AppState;
class ListSelectorModel;

// The download-list editor without its window: the lists it offers, the text of the list being
// edited and its entries (sorted, as the contents box shows them), and every action of the editor.
// Each change is written at once, atomically; when the edited list is the main window's list the
// new text is handed to the main window's model.
class ListEditor {
public:
    ListEditor(AppState& state, ListSelectorModel& mainLists);

    // What the entry boxes show after choosing an entry; `code`/`name` unset keep their text.
    struct EntryFields {
        bool setCode = false, setName = false;
        QString code, name;
    };

    const QStringList& names() const { return m_names; }
    int currentList() const { return m_currentList; }
    QString currentName() const { return m_names.value(m_currentList); }
    const QString& listText() const { return m_listText; }
    const QStringList& entries() const { return m_entries; }
    int currentEntry() const { return m_currentEntry; }

    void Load();
    void FillComboBox(bool refillNames, bool readList);
    void SelectList(int index);
    EntryFields SelectEntry(int index);

    // Adds the entry and selects it; the selection shows it, no notice is given.
    bool Add(const QString& code, const QString& name);
    void Change(const QString& code, const QString& name);
    void Delete(const QString& code, const QString& name);
    // What Enter in the code or name box did.
    enum class Entered { Nothing, Added, Changed, NameNeeded };
    // Enter in the code or name box: changes the selected entry when the code is its code, else
    // adds the entry. Nothing without a code. A new code beside the selected entry's own name,
    // which the user did not type (`nameTyped` false), is not added under that name: NameNeeded.
    Entered EnterEntry(const QString& code, const QString& name, bool nameTyped);
    // Adds the entries of a file of codes to the list being edited.
    void AddFile(const QString& path);
    // Creates an empty list under the file name the user chose ("Tech.csv" gives "Tech List.csv").
    void CreateList(const QString& chosenPath);
    // Renames the list being edited to `newName` + " List.csv". True when it was renamed.
    bool Rename(const QString& newName);
    // Asks first, naming the list and its number of entries (default No).
    void DeleteList();

    // Reads and checks a file of codes: every line needs a comma. The text comes back without blank
    // lines; `message` says why a file is refused.
    bool CheckFile(const QString& path, QString& text, QString& message) const;

private:
    bool DeleteListConfirmed(const QString& fileName) const;
    // Writes the new text of the list; then shows it, tells the user (text `notice`, when given)
    // and hands it over.
    bool Commit(const QString& text, int select, std::optional<TextId> notice);
    void SetEntries(int select);
    void HandOver();
    QString Say(const char* english, const char* dutch) const;
    bool ListSelected();
    void SayNameRefused(bool taken) const;

    AppState& m_state;
    ListSelectorModel& m_main;
    QStringList m_names;
    int m_currentList = -1;
    int m_lastListIndex = -1;
    bool m_loading = false;
    QString m_listText;
    QStringList m_entries;
    int m_currentEntry = -1;
};
