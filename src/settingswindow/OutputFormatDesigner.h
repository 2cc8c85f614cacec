#pragma once

#include "settings/SettingsWindowFile.h"
#include "texts/TextIds.h"

#include <QString>
#include <QStringList>

#include <array>

// The columns of the output-format designer, in the order the format string is built.
enum class FormatColumn { Name, Code, Text, Date, Open, High, Low, Close, Volume, OI };
inline constexpr std::size_t FormatColumnCount = 10;

// The key of a column in the format string ("Name", "Code", ...) and the interface text of its
// check box.
QString ColumnKey(FormatColumn column);
TextId ColumnCaptionText(FormatColumn column);

// The output-format designer: one check box and column number per column, a fixed text, and the
// date format, delimiter and decimal sign. It turns the controls into the format string, checks
// that the column numbers run from 0 without gaps or doubles, and previews the line layout.
// The format string, the lists and the preset entry live in the window's values.
class OutputFormatDesigner {
public:
    struct Column {
        bool checked = false;
        QString number;
    };

    // `texts`: the interface texts of the language the window shows.
    OutputFormatDesigner(SettingsFormValues& values, const QStringList& texts);

    // Builds the format string from the controls and checks it; with `showMessages` the first
    // missing or doubled column number is shown.
    bool MaakCheckOutputFormatString(bool showMessages);
    // The preview of the format string, in the preview label.
    bool MakeOutputLabel();
    // Sets the column controls from the format string.
    bool ActivateOutputFormat();
    // All columns unchecked.
    void ResetColumns();

    // What the user does on the page. Each runs the change handling.
    void SetChecked(FormatColumn column, bool checked);
    void SetNumber(FormatColumn column, const QString& typed);  // digits only
    void SetTextField(const QString& typed);                    // no digits, no commas
    void ChooseDateFormat(const QString& format);
    void ChooseDelimiter(const QString& delimiter);
    void ChooseDecimal(const QString& decimal);

    // The preview label after a language change.
    void LanguageChanged();

    const Column& column(FormatColumn c) const { return m_columns[static_cast<std::size_t>(c)]; }
    const QString& textField() const { return m_textField; }
    const QString& sWorkingFormat() const { return m_values[Field::OutputFormat]; }
    const QString& previewLabel() const { return m_previewLabel; }
    bool bFormatControlsReady = true;

private:
    Column& columnRef(FormatColumn c) { return m_columns[static_cast<std::size_t>(c)]; }
    void Changed();

    SettingsFormValues& m_values;
    const QStringList& m_texts;
    std::array<Column, FormatColumnCount> m_columns;
    QString m_textField = QStringLiteral("HH:MM");
    QString m_previewLabel;
    bool m_lastCheckValid = true;
};
