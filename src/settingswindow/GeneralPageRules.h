#pragma once

#include "settings/SettingsWindowFile.h"

#include <QString>
#include <QStringList>

// The rules between the check boxes of the settings window: the file arrangements exclude each
// other, appending needs overwriting and a file per stock, the download-list name in file names
// stands in for the other parts, and so on. A box changed by a rule runs its own rule in turn,
// as a click on it would; a box that already has the value runs nothing.
class GeneralPageRules {
public:
    explicit GeneralPageRules(SettingsFormValues& values) : m_values(values) {}

    // The user checked or cleared a box (the automatic-name option clears FixedName).
    void Set(Box box, bool on);

    // Whether the user can change a box now.
    bool Enabled(Box box) const;

private:
    void Rule(Box box, bool on);
    void ArrangementCleared(Box box);
    void DownloadListPart(bool on);
    void PartCleared();

    SettingsFormValues& m_values;
    QString m_rememberedParts;  // code, name and date parts as "1"/"0" while the list name stands in
};
