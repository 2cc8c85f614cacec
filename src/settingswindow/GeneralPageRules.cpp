/*
 * Keeps the settings window's check boxes consistent with each other. Set stores the new value
 * before running that box's rule, and a rule changes other boxes only through Set, so each change
 * cascades as a click would. Because Set returns at once for an unchanged box, a chain that comes
 * back to a box already set stops there. The remembered file-name parts are the only state kept
 * beyond the shared values.
 */
#include "settingswindow/GeneralPageRules.h"

void GeneralPageRules::Set(Box box, bool on)
{
    if (m_values[box] == on)
        return;
    m_values[box] = on;
    Rule(box, on);
}

bool GeneralPageRules::Enabled(Box box) const
{
    switch (box) {
    case Box::AutoStart:
    case Box::AutoShutDown:
        // Only the fixed-download-time box unlocks automatic start and shut-down; every other box
        // can always be changed.
        return m_values[Box::FixedDownloadTime];
    default:
        return true;
    }
}

void GeneralPageRules::Rule(Box box, bool on)
{
    switch (box) {
    case Box::OneFilePerDay:
        if (!on)
            return ArrangementCleared(box);
        Set(Box::OneFilePerStock, false);
        Set(Box::AllInOne, false);
        Set(Box::DlListFN, false);
        Set(Box::AddHeader, false);
        Set(Box::AppendFiles, false);
        return;
    case Box::OneFilePerStock:
        if (!on)
            return ArrangementCleared(box);
        Set(Box::OneFilePerDay, false);
        Set(Box::AllInOne, false);
        Set(Box::DlListFN, false);
        return;
    case Box::AllInOne:
        if (!on)
            return ArrangementCleared(box);
        Set(Box::OneFilePerDay, false);
        Set(Box::OneFilePerStock, false);
        if (!m_values[Box::FixedName])
            Set(Box::DlListFN, true);
        Set(Box::AppendFiles, false);
        return;
    case Box::AppendFiles:
        if (on) {
            Set(Box::Overwrite, true);
            Set(Box::OneFilePerStock, true);
            Set(Box::DateFN, false);
            Set(Box::AllInOne, false);
        }
        return;
    case Box::Overwrite:
        // Turning overwriting on clears the fixed name; turning it off clears appending, which
        // needs it.
        Set(on ? Box::FixedName : Box::AppendFiles, false);
        return;
    case Box::AddHeader:
        if (on)
            Set(Box::OneFilePerStock, true);
        return;
    case Box::FixedName:
        if (on)
            Set(Box::Overwrite, false);
        return;
    case Box::DlListFN:
        return DownloadListPart(on);
    case Box::NameFN:
        if (on)
            Set(Box::DlListFN, false);
        else
            PartCleared();
        return;
    case Box::CodeFN:
    case Box::DateFN:
        if (!on)
            PartCleared();
        return;
    case Box::FixedDownloadTime:
        // Without a fixed time there is nothing to start or shut down after.
        if (!on) {
            Set(Box::AutoStart, false);
            Set(Box::AutoShutDown, false);
        }
        return;
    default:
        return;
    }
}

void GeneralPageRules::ArrangementCleared(Box box)
{
    // One arrangement is always chosen.
    if (m_values[Box::OneFilePerDay] || m_values[Box::OneFilePerStock] || m_values[Box::AllInOne])
        return;
    // Clearing the per-stock box falls back to a file per day; clearing either of the other two
    // falls back to a file per stock.
    Set(box == Box::OneFilePerStock ? Box::OneFilePerDay : Box::OneFilePerStock, true);
}

void GeneralPageRules::DownloadListPart(bool on)
{
    if (on) {
        // The three parts are saved as a string such as "101" (code and date on) and then cleared.
        // DlListFN is already on in m_values, so the PartCleared calls these clears cause do not
        // switch the code part back on.
        m_rememberedParts.clear();
        for (Box part : {Box::CodeFN, Box::NameFN, Box::DateFN})
            m_rememberedParts += m_values[part] ? u'1' : u'0';
        for (Box part : {Box::CodeFN, Box::NameFN, Box::DateFN})
            Set(part, false);
        Set(Box::AllInOne, true);
        return;
    }
    Set(Box::AllInOne, false);
    // The parts come back only when none is on and a full three-character memory exists. They are
    // written straight into m_values, so their rules do not run.
    if (m_values[Box::CodeFN] || m_values[Box::NameFN] || m_values[Box::DateFN] || m_rememberedParts.size() != 3)
        return;
    const Box parts[] = {Box::CodeFN, Box::NameFN, Box::DateFN};
    for (int i = 0; i < 3; ++i)
        m_values[parts[i]] = m_rememberedParts.at(i) == u'1';
    PartCleared();
}

void GeneralPageRules::PartCleared()
{
    // At least one part stays in the file name; with none left, the code part is switched on.
    if (!m_values[Box::CodeFN] && !m_values[Box::NameFN] && !m_values[Box::DateFN] && !m_values[Box::DlListFN])
        Set(Box::CodeFN, true);
}
