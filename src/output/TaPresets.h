#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The layouts of the technical-analysis programs the settings window offers: picking one fills in
// the output format, date format, delimiter and decimal sign, and sets a few further options.

// Further options a preset sets, named for the settings window's boxes.
enum class TaOption {
    AscendingDates,
    AppendFiles,
    OneFilePerDate,
    OneFilePerStock,
    AllInOne,
    AddHeader,
    DownloadListInName,
    CodeInName,
    NameInName,
    DateInName,
};

struct TaOptionSetting {
    TaOption option;
    bool on;
};

struct TaPreset {
    QString entry;                   // the text in the list of programs
    QString outputFormat;            // output format string
    QString dateFormat;              // one of OutputDateFormats()
    QString delimiter;               // as the delimiter list shows it: ",", ";", "|" or "tab"
    QString decimal;                 // "." or ","
    QList<TaOptionSetting> options;  // in the order the window applies them
    QString headerText;              // the header, for presets that switch it on
    QString fileExtension;           // empty: the extension is left as it is
};

// The entry that leaves the layout to the user; it sorts first.
inline const QString& UserFormatEntry()
{
    static const QString entry = QStringLiteral(" User format");
    return entry;
}

// Every preset, sorted by entry (letter case ignored).
const QList<TaPreset>& TaPresets();

// The list of programs: the user-format entry, then every preset's entry.
QStringList TaProgramEntries();

// The preset of an entry; null for the user-format entry and unknown texts.
const TaPreset* FindTaPreset(const QString& entry);

// The position to select in the date-format list: the first entry equal to the preset's date
// format, else the last entry.
qsizetype PresetDateFormatIndex(const QStringList& dateFormats, const QString& dateFormat);
