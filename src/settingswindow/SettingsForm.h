#pragma once

#include "settings/ExitSave.h"
#include "settings/SettingsWindowFile.h"
#include "settingswindow/GeneralPageRules.h"
#include "settingswindow/OutputFormatDesigner.h"
#include "texts/TextIds.h"

#include <QString>
#include <QStringList>

#include <functional>

struct AppState;

// How the main window follows the settings once OK has put them into the state.
struct SettingsAppliedHooks {
    std::function<void()> languageChanged;     // captions in the new language
    std::function<void(bool)> scheduleTicked;  // the Schedule box follows the fixed download time
    std::function<void()> runLineCleared;      // activity line cleared, progress bar reset
    std::function<void()> sourcesChanged;      // source options by their keys, the Go button
    std::function<WindowPlace()> place;        // where the main window stands, saved with the settings
};

// What the settings window needs to know of the main window when it opens.
struct MainWindowContext {
    int listPosition = -1;   // the list selector's position, -1 for none
    QString listText;        // the selected list's file name, empty for none
    bool eodhdShown = true;  // the main window offers EODHD
};

// The settings window without its widgets: the values of every control, the rules between
// them, the output-format designer, loading, the checks and the save of OK, and applying the
// settings to the program. The window binds its controls to this model.
class SettingsForm {
public:
    enum class Page { General, OutputFormat, Accounts };

    SettingsForm(AppState& state, MainWindowContext context, SettingsAppliedHooks hooks);

    // Reads the settings file into the controls. A missing file gives the defaults, a notice
    // and a new file; blank lines are removed from the file. False when the file is there but
    // cannot be read: the window then does not open, and the file is left alone.
    bool Load();

    // OK: checks, saves and applies. False keeps the window open.
    bool Ok();
    // Writes the settings file from the controls and, when the last download is remembered, the
    // lines of the program's state the exit save writes (the source, the counters, the window
    // position). False (nothing written) for an empty fixed name.
    bool BewaarSettings();
    // Copies the window's values into the state and lets the main window follow.
    void Apply();

    // What the user does besides clicking boxes (GeneralPageRules) and designing (designer()).
    void ChoosePreset(const QString& entry);
    void ChooseLanguage(const QString& taal);
    void FolderChosen(Field folder, const QString& chosen);
    void Set(Box box, bool on) { m_rules.Set(box, on); }
    void SetField(Field field, const QString& text) { m_values[field] = text; }

    Page page = Page::General;
    int HelpContext() const;

    const SettingsFormValues& values() const { return m_values; }
    OutputFormatDesigner& designer() { return m_designer; }
    const GeneralPageRules& rules() const { return m_rules; }
    const MainWindowContext& context() const { return m_context; }
    // The interface texts of the language the window shows (picked, not yet applied).
    const QStringList& texts() const { return m_texts; }
    QString text(TextId id) const { return TextOf(m_texts, id); }

    // The label "Example:" with the name a run would give the file of "MCD,McDonald".
    QString FileNameExample() const;
    // The unit of the Alpha Vantage limit: per minute on the paid plan, per day on the free one.
    QString AlphaVantageUnit() const
    {
        return text(m_values[Box::AlphaVantagePaid] ? TextId::RequestsPerMinute : TextId::RequestsPerDay);
    }
    // "Release: " and the version.
    static QString ReleaseText();
    // The header label under the header box.
    QString HeaderLabel() const { return text(TextId::Header) + u' ' + m_values[Field::Header]; }

    // The contents of the lists, in the order they show.
    static const QStringList& Delimiters();
    static const QStringList& Decimals();
    static const QStringList& Languages();
    static const QStringList& RequestsAtOnceChoices();

private:
    void LoadDefaults();
    void LoadFromLines(const QStringList& lines);
    void CheckStorageFolder();
    bool FoldersExist() const;
    bool FixedNameMissing() const;
    void ApplyOutputFormat();
    static void FileSettingsInto(const SettingsFormValues& values, AppState& state);
    void ApplyAccounts();

    AppState& m_state;
    MainWindowContext m_context;
    SettingsAppliedHooks m_hooks;
    SettingsFormValues m_values;
    QStringList m_texts;
    OutputFormatDesigner m_designer;
    GeneralPageRules m_rules;
};
