/*
 * Turns the output-format page's per-column check boxes and numbers into the format string kept in
 * the window's values, and back again. The string is a run of key,value pairs with a trailing
 * comma, such as "Date,0,Close,1,", plus a "TextField,<text>," pair after the Text column. Each
 * user action edits the controls and then runs Changed, which rebuilds and checks the string and
 * refreshes the preview. ActivateOutputFormat works the other way and holds off Changed while it
 * runs.
 */
#include "settingswindow/OutputFormatDesigner.h"

#include "messages/Dialogs.h"
#include "output/TaPresets.h"
#include "texts/TextIds.h"

namespace {
struct ColumnInfo {
    const char* key;
    TextId captionText;
    const char* defaultNumber;
};

// Indexed by FormatColumn, so the order must match the enum; the third value is the column number
// a new designer starts with.
constexpr ColumnInfo Columns[FormatColumnCount] = {
    {"Name", TextId::ColumnName, "1"},       {"Code", TextId::ColumnCode, "2"},   {"Text", TextId::ColumnText, "2"},
    {"Date", TextId::ColumnDate, "3"},       {"Open", TextId::ColumnOpen, "4"},   {"High", TextId::ColumnHigh, "5"},
    {"Low", TextId::ColumnLow, "6"},         {"Close", TextId::ColumnClose, "7"}, {"Volume", TextId::ColumnVolume, "8"},
    {"OI", TextId::ColumnOpenInterest, "9"},
};

const ColumnInfo& InfoOf(FormatColumn column)
{
    return Columns[static_cast<std::size_t>(column)];
}
}  // namespace

QString ColumnKey(FormatColumn column)
{
    return QString::fromLatin1(InfoOf(column).key);
}

TextId ColumnCaptionText(FormatColumn column)
{
    return InfoOf(column).captionText;
}

OutputFormatDesigner::OutputFormatDesigner(SettingsFormValues& values, const QStringList& texts)
    : m_values(values), m_texts(texts)
{
    for (std::size_t i = 0; i < FormatColumnCount; ++i)
        m_columns[i].number = QString::fromLatin1(Columns[i].defaultNumber);
}

bool OutputFormatDesigner::MaakCheckOutputFormatString(bool showMessages)
{
    QString working;
    int count = 0;
    for (std::size_t i = 0; i < FormatColumnCount; ++i) {
        const Column& c = m_columns[i];
        if (!c.checked)
            continue;
        // Example: Date checked as 0 and Close as 1 give "Date,0,Close,1,"; a checked Text column
        // numbered 2 adds "Text,2,TextField,HH:MM,".
        working += QString::fromLatin1(Columns[i].key) + u',' + c.number + u',';
        if (static_cast<FormatColumn>(i) == FormatColumn::Text)
            working += QStringLiteral("TextField,") + m_textField + u',';
        ++count;
    }
    // The string is stored before the check, so the values hold it even when the check fails.
    m_values[Field::OutputFormat] = working;
    // Exactly the numbers 0 to count - 1, each once: an empty box, a leading zero or a number at
    // or beyond the count leaves some number of that range out.
    for (int i = 0; i < count; ++i) {
        const QString pattern = u',' + QString::number(i) + u',';
        const qsizetype first = working.indexOf(pattern);
        const bool missing = first < 0;
        // A second match, searched from just after the first, means a number is used twice:
        // "Name,0,Code,0," with a count of 2 stops at 0 as doubled.
        if (missing || working.indexOf(pattern, first + 1) >= 0) {
            if (showMessages)
                ShowNotification(TextOf(m_texts, TextId::ColumnNumber) + QString::number(i)
                                 + TextOf(m_texts, missing ? TextId::ColumnNumberMissing : TextId::ColumnNumberTwice));
            return false;
        }
    }
    return true;
}

bool OutputFormatDesigner::MakeOutputLabel()
{
    const QStringList elements = sWorkingFormat().split(u',');
    QString preview;
    if (sWorkingFormat().isEmpty()) {
        m_previewLabel.clear();
        return true;
    }
    // For each number from 0 to 9, the first element after index 0 that contains that digit is
    // taken as a value, and the element before it as its key. "Close,1,Date,0," thus previews as
    // "Date,Close".
    for (int i = 0; i <= 9; ++i) {
        const QString digits = QString::number(i);
        for (qsizetype e = 1; e < elements.size(); ++e) {
            if (elements[e].contains(digits)) {
                preview += elements[e - 1] + u',';
                break;
            }
        }
    }
    preview.chop(1);
    if (preview.contains(QStringLiteral("Date")))
        preview.replace(QStringLiteral("Date"), m_values[Field::DateFormat]);
    // The date format replaces Date before the commas become the delimiter. A "tab" delimiter is
    // inserted as the word and then shown as a space.
    preview.replace(u',', m_values[Field::Delimiter]);
    preview.replace(QStringLiteral("tab"), QStringLiteral(" "));
    if (preview.contains(QStringLiteral("Text")))
        preview.replace(QStringLiteral("Text"), m_textField);
    m_previewLabel = TextOf(m_texts, TextId::OutputFormatPreview) + preview;
    return true;
}

void OutputFormatDesigner::ResetColumns()
{
    for (Column& c : m_columns)
        c.checked = false;
}

bool OutputFormatDesigner::ActivateOutputFormat()
{
    // While this is false, Changed ignores control updates, so setting the controls from the
    // string does not rebuild it.
    bFormatControlsReady = false;
    ResetColumns();
    const QStringList elements = sWorkingFormat().split(u',');
    // Pairs are read two at a time, so the empty element after the trailing comma is skipped;
    // unknown keys are ignored, and unchecked columns keep their earlier numbers.
    for (qsizetype e = 0; e + 1 < elements.size(); e += 2) {
        const QString& key = elements[e];
        const QString& value = elements[e + 1];
        if (key == QStringLiteral("TextField")) {
            m_textField = value;
            continue;
        }
        for (std::size_t i = 0; i < FormatColumnCount; ++i) {
            if (key == QLatin1String(Columns[i].key)) {
                m_columns[i] = {true, value};
                break;
            }
        }
    }
    bFormatControlsReady = true;
    return true;
}

void OutputFormatDesigner::Changed()
{
    if (!bFormatControlsReady)
        return;
    // Any edit on the page selects the user's own entry in place of a preset.
    m_values[Field::TaProgram] = UserFormatEntry();
    m_lastCheckValid = MaakCheckOutputFormatString(false);
    if (m_lastCheckValid)
        MakeOutputLabel();
    else
        m_previewLabel = TextOf(m_texts, TextId::OutputFormatPreview) + TextOf(m_texts, TextId::NotValid);
}

void OutputFormatDesigner::LanguageChanged()
{
    // The stored result of the last check decides, so a language change retranslates the preview
    // without checking again.
    if (m_lastCheckValid)
        MakeOutputLabel();
    else
        m_previewLabel = TextOf(m_texts, TextId::OutputFormatPreview) + TextOf(m_texts, TextId::NotValid);
}

void OutputFormatDesigner::SetChecked(FormatColumn column, bool checked)
{
    columnRef(column).checked = checked;
    Changed();
}

void OutputFormatDesigner::SetNumber(FormatColumn column, const QString& typed)
{
    QString digits;
    // "a1b2" is stored as "12".
    for (QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    columnRef(column).number = digits;
    Changed();
}

void OutputFormatDesigner::SetTextField(const QString& typed)
{
    QString text = typed;
    // "HH:MM, 5" is stored as "HH:MM ".
    text.removeIf([](QChar c) { return c == u',' || (c >= u'0' && c <= u'9'); });
    m_textField = text;
    Changed();
}

void OutputFormatDesigner::ChooseDateFormat(const QString& format)
{
    m_values[Field::DateFormat] = format;
    Changed();
}

void OutputFormatDesigner::ChooseDelimiter(const QString& delimiter)
{
    m_values[Field::Delimiter] = delimiter;
    if (delimiter == QStringLiteral(","))
        m_values[Field::Decimal] = QStringLiteral(".");
    Changed();
}

void OutputFormatDesigner::ChooseDecimal(const QString& decimal)
{
    // A decimal dot runs no change handling; the comma case runs it through ChooseDelimiter.
    m_values[Field::Decimal] = decimal;
    // A decimal comma cannot share the comma as delimiter.
    if (decimal == QStringLiteral(","))
        ChooseDelimiter(QStringLiteral(";"));
}
