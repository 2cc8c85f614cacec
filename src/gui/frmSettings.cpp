#include "gui/frmSettings.h"

#include "gui/BrowseForFolder.h"
#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "help/HelpPages.h"
#include "lists/ListFiles.h"
#include "platform/TextFilters.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The page buttons: the current page's stands out.
const QColor CurrentPageColour(176, 208, 248);

QPushButton* PageButton(const char* name)
{
    auto* button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setAutoFillBackground(true);
    return button;
}
}  // namespace

frmSettings::frmSettings(AppState& state, MainWindowContext context, SettingsAppliedHooks hooks, QWidget* mainWindow)
    : QDialog(mainWindow), m_state(state), m_form(state, std::move(context), std::move(hooks))
{
    setObjectName(QStringLiteral("frmSettings"));
    setModal(true);
    setSizeGripEnabled(true);

    cmdGeneral = PageButton("cmdGeneral");
    cmdOutputFormat = PageButton("cmdOutputFormat");
    cmdAccounts = PageButton("cmdAccounts");
    auto* pageButtons = new QHBoxLayout;
    for (QPushButton* button : {cmdGeneral, cmdOutputFormat, cmdAccounts})
        pageButtons->addWidget(button);
    pageButtons->addStretch(1);

    m_pages = new QStackedWidget;
    m_pages->addWidget(BuildGeneralPage());
    m_pages->addWidget(BuildOutputPage());
    m_pages->addWidget(BuildAccountsPage());

    cmdOK = PageButton("cmdOK");
    cmdCancel = PageButton("cmdCancel");
    cmdHelp = PageButton("cmdHelp");
    cmdOK->setDefault(true);
    lblRelease = new QLabel(SettingsForm::ReleaseText());
    lblRelease->setObjectName(QStringLiteral("lblRelease"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblRelease);
    bottom->addStretch(1);
    for (QPushButton* button : {cmdHelp, cmdCancel, cmdOK})
        bottom->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pageButtons);
    layout->addWidget(Scrolling(m_pages), 1);
    layout->addLayout(bottom);

    connect(cmdGeneral, &QPushButton::clicked, this, [this] { ShowPage(SettingsForm::Page::General); });
    connect(cmdOutputFormat, &QPushButton::clicked, this, [this] { ShowPage(SettingsForm::Page::OutputFormat); });
    connect(cmdAccounts, &QPushButton::clicked, this, [this] { ShowPage(SettingsForm::Page::Accounts); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSettings::cmdHelp_Click);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &frmSettings::cmdHelp_Click);
}

bool frmSettings::Form_Load()
{
    if (!m_form.Load())
        return false;
    ColourWindow(this);
    SetTexts();
    ShowPage(SettingsForm::Page::General);
    SizeToContents(this);
    CentreOverOwner(this);
    return true;
}

void frmSettings::ShowPage(SettingsForm::Page page)
{
    m_form.page = page;
    m_pages->setCurrentIndex(static_cast<int>(page));
    const QPushButton* current[] = {cmdGeneral, cmdOutputFormat, cmdAccounts};
    for (QPushButton* button : {cmdGeneral, cmdOutputFormat, cmdAccounts}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button,
                         button == current[static_cast<int>(page)] ? CurrentPageColour : CommonBackground);
        button->setPalette(palette);
    }
    Refresh();
}

QCheckBox* frmSettings::box(Box which) const
{
    for (const auto& [control, bound] : m_boxes) {
        if (bound == which)
            return control;
    }
    return nullptr;
}

QLineEdit* frmSettings::edit(Field which) const
{
    for (const auto& [control, bound] : m_edits) {
        if (bound == which)
            return control;
    }
    return nullptr;
}

QCheckBox* frmSettings::BindBox(Box which, const char* name)
{
    auto* control = new QCheckBox;
    control->setObjectName(QLatin1String(name));
    m_boxes.emplace_back(control, which);
    // `clicked` comes from the user only: showing the model never loops back into it.
    connect(control, &QCheckBox::clicked, this, [this, which](bool on) {
        m_form.Set(which, on);
        Refresh();
    });
    return control;
}

void frmSettings::AddBoxes(QBoxLayout* layout, std::initializer_list<CaptionedBox> boxes)
{
    for (const CaptionedBox& box : boxes) {
        QCheckBox* control = BindBox(box.which, box.name);
        if (box.caption)
            m_captions.emplace_back(control, *box.caption);
        if (box.toolTip)
            m_toolTips.emplace_back(control, *box.toolTip);
        layout->addWidget(control);
    }
}

QLineEdit* frmSettings::BindEdit(Field which, const char* name)
{
    auto* control = new QLineEdit;
    control->setObjectName(QLatin1String(name));
    m_edits.emplace_back(control, which);
    connect(control, &QLineEdit::textEdited, this, [this, which](const QString& text) {
        m_form.SetField(which, text);
        Refresh();
    });
    return control;
}

QComboBox* frmSettings::BindList(const char* name, const QStringList& entries,
                                 void (frmSettings::*chosen)(const QString&))
{
    auto* list = new QComboBox;
    list->setObjectName(QLatin1String(name));
    list->addItems(entries);
    connect(list, &QComboBox::textActivated, this, chosen);
    return list;
}

QToolButton* frmSettings::ShowToggle(QLineEdit* secret)
{
    secret->setEchoMode(QLineEdit::Password);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("cmdShow_") + secret->objectName());
    toggle->setCheckable(true);
    m_showToggles.push_back(toggle);
    connect(toggle, &QToolButton::toggled, secret,
            [secret](bool shown) { secret->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    return toggle;
}

void frmSettings::ShowInList(QComboBox* list, const QString& text)
{
    // A value the settings file holds but the list does not offer is shown as it is.
    if (list->findText(text) < 0)
        list->addItem(text);
    list->setCurrentIndex(list->findText(text));
}

void frmSettings::Refresh()
{
    const SettingsFormValues& v = m_form.values();
    for (const auto& [control, which] : m_boxes) {
        control->setChecked(v[which]);
        control->setEnabled(m_form.rules().Enabled(which));
    }
    for (const auto& [control, which] : m_edits) {
        if (control->text() != v[which])
            control->setText(v[which]);
    }
    RefreshGeneral();
    RefreshOutput();
}

void frmSettings::RefreshGeneral()
{
    const SettingsFormValues& v = m_form.values();
    lblOpslagPad->setText(v[Field::StorageFolder]);
    lblTempPad->setText(v[Field::TempFolder]);
    optAutomatic->setChecked(!v[Box::FixedName]);
    for (QWidget* control : m_fixedNameControls)
        control->setVisible(v[Box::FixedName]);
    for (QWidget* control : m_automaticNameControls)
        control->setVisible(!v[Box::FixedName]);
    edit(Field::AutomaticExtension)->setEnabled(!v[Box::FixedName] || v[Field::FixedExtension].isEmpty());
    lblFileNameEx->setText(m_form.FileNameExample());
    for (QWidget* control : m_timeControls)
        control->setVisible(v[Box::FixedDownloadTime]);
    ShowInList(cboTaal, v[Field::Language]);
    ShowInList(cboRequestsAtOnce, v[Field::RequestsAtOnce]);
    optFree->setChecked(!v[Box::AlphaVantagePaid]);
    optPaid->setChecked(v[Box::AlphaVantagePaid]);
    optRewriteHistory->setChecked(v[Box::RewriteChangedHistory]);
    optOnlyTellHistory->setChecked(!v[Box::RewriteChangedHistory]);
    fraChangedHistory->setEnabled(v[Box::AppendFiles]);
    lblUnitAV->setText(m_form.AlphaVantageUnit());
}

void frmSettings::RefreshOutput()
{
    const SettingsFormValues& v = m_form.values();
    OutputFormatDesigner& designer = m_form.designer();
    for (std::size_t i = 0; i < FormatColumnCount; ++i) {
        const auto& column = designer.column(static_cast<FormatColumn>(i));
        chkColumns[i]->setChecked(column.checked);
        txtColumns[i]->setVisible(column.checked);
        if (txtColumns[i]->text() != column.number)
            txtColumns[i]->setText(column.number);
    }
    txtTekstVeld->setVisible(designer.column(FormatColumn::Text).checked);
    if (txtTekstVeld->text() != designer.textField())
        txtTekstVeld->setText(designer.textField());
    lblGekozenFormaat->setText(designer.previewLabel());
    ShowInList(cboTAprog, v[Field::TaProgram]);
    ShowInList(cboDatumFormat, v[Field::DateFormat]);
    ShowInList(cboDelimiter, v[Field::Delimiter]);
    ShowInList(cboDecimal, v[Field::Decimal]);
    for (QWidget* control : m_headerControls)
        control->setVisible(v[Box::AddHeader]);
    lblHeader->setText(m_form.HeaderLabel());
}

void frmSettings::LanguageChosen(const QString& taal)
{
    m_form.ChooseLanguage(taal);
    SetTexts();
    Refresh();
}

void frmSettings::PresetChosen(const QString& entry)
{
    m_form.ChoosePreset(entry);
    Refresh();
}

void frmSettings::DateFormatChosen(const QString& format)
{
    m_form.designer().ChooseDateFormat(format);
    Refresh();
}

void frmSettings::DelimiterChosen(const QString& delimiter)
{
    m_form.designer().ChooseDelimiter(delimiter);
    Refresh();
}

void frmSettings::DecimalChosen(const QString& decimal)
{
    m_form.designer().ChooseDecimal(decimal);
    Refresh();
}

void frmSettings::RequestsAtOnceChosen(const QString& number)
{
    m_form.SetField(Field::RequestsAtOnce, number);
    Refresh();
}

void frmSettings::ChooseFolder(Field folder)
{
    const bool storage = folder == Field::StorageFolder;
    QString initial = m_form.values()[folder];
    initial.chop(1);
    m_form.FolderChosen(
        folder, BrowseForFolderMem(this, m_form.text(storage ? TextId::ChooseStorageFolder : TextId::ChooseTempFolder),
                                   initial));
    Refresh();
}

void frmSettings::cmdOK_Click()
{
    if (m_form.Ok())
        accept();
    else
        Refresh();
}

void frmSettings::cmdHelp_Click()
{
    ShowHelp(m_state, m_form.HelpContext());
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a column number or the fixed text selects it whole.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && box != edit(Field::FixedFileName) && box != edit(Field::FixedExtension))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().size() != 1 || !key->text().at(0).isPrint())
        return QDialog::eventFilter(watched, event);
    const int typed = key->text().at(0).unicode();
    // Column numbers take digits only; the fixed text neither digits nor commas; a fixed file
    // name and its extension only what a file name may hold.
    bool dropped = false;
    if (std::find(txtColumns.begin(), txtColumns.end(), watched) != txtColumns.end())
        dropped = CheckInputNumeric(typed, true) == 0;
    else if (watched == txtTekstVeld)
        dropped = CheckInputNumeric(typed, false) == 0;
    else if (QLineEdit* name = edit(Field::FixedFileName); watched == name) {
        const qsizetype from = name->hasSelectedText() ? name->selectionStart() : name->cursorPosition();
        dropped = !AcceptsFixedNameKey(name->text(), from, from + name->selectedText().size(), typed);
    } else if (watched == edit(Field::FixedExtension))
        dropped = CheckFnameInput(typed) == 0;
    return dropped || QDialog::eventFilter(watched, event);
}
