#include "gui/frmEditList.h"

#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "gui/frmSearchResults.h"
#include "help/HelpPages.h"
#include "lists/ListFiles.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

frmEditList::frmEditList(AppState& state, ListSelectorModel& mainLists, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_state(state), m_list(state, mainLists), m_search(state)
{
    setObjectName(QStringLiteral("frmEditList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // The lists, the entry and the search scroll where the screen is too small for them; the
    // help and close buttons stay in view.
    auto* body = new QWidget;
    auto* parts = new QVBoxLayout(body);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->addWidget(BuildListPart());
    parts->addWidget(BuildEntryPart());
    parts->addWidget(BuildSearchFrame());
    parts->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Scrolling(body), 1);
    const HelpAndClose foot = AddHelpAndClose(this, m_state, 30, "framClose");
    framClose = foot.frame;
    cmdHelp = foot.help;
    cmdCancel = foot.cancel;
    layout->addWidget(framClose);
    setSizeGripEnabled(true);

    // Enter never closes the editor: what was typed would be lost. Escape and Close do. The boxes
    // that act on Enter say so in eventFilter; elsewhere it does nothing.
    cmdCancel->setDefault(false);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

QWidget* frmEditList::BuildListPart()
{
    auto* part = new QWidget;
    lblDownloadList = Named(new QLabel, "lblDownloadList");
    cboDownloadList = Named(new QComboBox, "cboDownloadList");
    cboDownloadList->setMinimumWidth(300);
    cmdDeleteList = Named(new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString()), "cmdDeleteList");
    cmdStartNewFile =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString()), "cmdStartNewFile");
    chkChangeName = Named(new QCheckBox, "chkChangeName");
    txtNewName = Named(new QLineEdit, "txtNewName");
    txtListCsv = Named(new QLabel(ListFile::Suffix), "txtListCsv");
    lblNewNameRes = Named(new QLabel, "lblNewNameRes");
    cmdChangeName =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString()), "cmdChangeName");
    cmdOpenDLfolder =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString()), "cmdOpenDLfolder");
    lblListContents = Named(new QLabel, "lblListContents");
    cboLijstInhoud = Named(new QComboBox, "cboLijstInhoud");
    cboLijstInhoud->setEditable(true);
    cboLijstInhoud->setInsertPolicy(QComboBox::NoInsert);
    txtNewName->installEventFilter(this);

    auto* grid = new QGridLayout(part);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblDownloadList, 0, 0, 1, 3);
    grid->addWidget(cboDownloadList, 1, 0, 1, 3);
    grid->addWidget(cmdDeleteList, 1, 3);
    grid->addWidget(cmdStartNewFile, 1, 4);
    grid->addWidget(chkChangeName, 2, 0);
    grid->addWidget(cmdOpenDLfolder, 2, 2, 1, 3, Qt::AlignRight);
    auto* rename = new QHBoxLayout;
    rename->addWidget(txtNewName, 1);
    rename->addWidget(txtListCsv);
    rename->addWidget(cmdChangeName);
    grid->addLayout(rename, 3, 0, 1, 5);
    grid->addWidget(lblNewNameRes, 4, 0, 1, 5);
    grid->addWidget(lblListContents, 5, 0, 1, 5);
    grid->addWidget(cboLijstInhoud, 6, 0, 1, 5);
    ShowRenameControls(false);

    connect(cboDownloadList, &QComboBox::activated, this, &frmEditList::cboDownloadList_Click);
    connect(cboLijstInhoud, &QComboBox::activated, this, &frmEditList::cboLijstInhoud_Click);
    connect(cmdDeleteList, &QPushButton::clicked, this, &frmEditList::cmdDeleteList_Click);
    connect(cmdStartNewFile, &QPushButton::clicked, this, &frmEditList::cmdStartNewFile_Click);
    connect(chkChangeName, &QCheckBox::toggled, this, &frmEditList::ShowRenameControls);
    connect(txtNewName, &QLineEdit::textChanged, this, [this](const QString& name) {
        lblNewNameRes->setText(name.isEmpty() ? QString() : name + ListFile::Suffix);
    });
    connect(cmdChangeName, &QPushButton::clicked, this, &frmEditList::cmdChangeName_Click);
    connect(cmdOpenDLfolder, &QPushButton::clicked, this,
            [this] { OpenOrTell(m_state.strTaal, QUrl::fromLocalFile(m_state.sDownloadListPath)); });
    return part;
}

QWidget* frmEditList::BuildEntryPart()
{
    auto* part = new QWidget;
    framSelectie = Named(new QGroupBox, "framSelectie");
    lblCode = Named(new QLabel, "lblCode");
    lblName = Named(new QLabel, "lblName");
    txtCode = Named(new QLineEdit, "txtCode");
    txtNaam = Named(new QLineEdit, "txtNaam");
    txtCode->installEventFilter(this);
    txtNaam->installEventFilter(this);
    auto* fields = new QGridLayout(framSelectie);
    fields->addWidget(lblCode, 0, 0);
    fields->addWidget(txtCode, 0, 1);
    fields->addWidget(lblName, 1, 0);
    fields->addWidget(txtNaam, 1, 1);

    framButtons = Named(new QGroupBox, "framButtons");
    cmdAddFile = Named(new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString()), "cmdAddFile");
    cmdAdd = Named(new QPushButton, "cmdAdd");
    cmdChange = Named(new QPushButton, "cmdChange");
    cmdDelete = Named(new QPushButton, "cmdDelete");
    auto* buttons = new QHBoxLayout(framButtons);
    for (QPushButton* button : {cmdAddFile, cmdAdd, cmdChange, cmdDelete})
        buttons->addWidget(button);

    connect(cmdAddFile, &QPushButton::clicked, this, &frmEditList::cmdAddFile_Click);
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        m_list.Add(txtCode->text(), txtNaam->text());
        ShowEntries();
    });
    connect(cmdChange, &QPushButton::clicked, this, [this] {
        m_list.Change(txtCode->text(), txtNaam->text());
        ShowEntries();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        m_list.Delete(txtCode->text(), txtNaam->text());
        ShowEntries();
    });

    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(framSelectie);
    layout->addWidget(framButtons);
    return part;
}

QWidget* frmEditList::BuildSearchFrame()
{
    framSearchTicker = Named(new QGroupBox, "framSearchTicker");
    optSearchTiingo = Named(new QRadioButton(QStringLiteral("Tiingo")), "optSearchSource0");
    optSearchAlphaVantage = Named(new QRadioButton(QStringLiteral("Alpha Vantage")), "optSearchSource1");
    optSearchEodHd = Named(new QRadioButton(QStringLiteral("EODHD")), "optSearchSource2");
    txtSearchField = Named(new QLineEdit, "txtSearchField");
    cmdSearch = Named(new QPushButton, "cmdSearch");
    chkBonds = Named(new QCheckBox, "chkBonds");
    chkBonds->hide();
    auto* grid = new QGridLayout(framSearchTicker);
    grid->addWidget(optSearchTiingo, 0, 0);
    grid->addWidget(optSearchAlphaVantage, 0, 1);
    grid->addWidget(optSearchEodHd, 0, 2);
    grid->addWidget(chkBonds, 0, 3);
    grid->addWidget(txtSearchField, 1, 0, 1, 3);
    grid->addWidget(cmdSearch, 1, 3);
    cmdSearch->setEnabled(false);
    txtSearchField->installEventFilter(this);

    const auto options = SearchOptions();
    for (int index = 0; index < static_cast<int>(options.size()); ++index)
        connect(options[index], &QRadioButton::clicked, this, [this, index] { optSearchSource_Click(index); });
    connect(txtSearchField, &QLineEdit::textChanged, this, &frmEditList::txtSearchField_Change);
    connect(chkBonds, &QCheckBox::toggled, this, [this](bool bonds) { m_search.SetBondsOnly(bonds); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmEditList::cmdSearch_Click);
    return framSearchTicker;
}

void frmEditList::optSearchSource_Click(int index)
{
    m_search.ChooseSource(index);
    ShowSearchFrame();
}

void frmEditList::txtSearchField_Change(const QString& text)
{
    m_search.SetText(text);
    ShowSearchFrame();
}

std::array<QRadioButton*, TickerSearch::SearchSources.size()> frmEditList::SearchOptions() const
{
    return {optSearchTiingo, optSearchAlphaVantage, optSearchEodHd};
}

void frmEditList::ShowSearchFrame()
{
    framSearchTicker->setTitle(m_search.frameTitle());
    chkBonds->setVisible(m_search.bondsShown());
    cmdSearch->setToolTip(m_search.searchToolTip());
    cmdSearch->setEnabled(m_search.searchEnabled());
}

void frmEditList::cmdSearch_Click()
{
    // The request waits in an event loop: no second search may start meanwhile.
    cmdSearch->setEnabled(false);
    const std::optional<SearchResults> results = m_search.Search();
    ShowSearchFrame();
    if (!results)
        return;
    if (!m_results) {
        m_results = new frmSearchResults(m_state, this);
        m_results->onTaken = [this](const QString& code, const QString& name) {
            txtCode->setText(code);
            txtNaam->setText(name);
        };
        m_results->Form_Load();
    }
    m_results->AddResults(*results);
    m_results->show();
    m_results->raise();
    m_results->activateWindow();
}

void frmEditList::SetTexts()
{
    const auto t = [this](TextId id) { return m_state.text(id); };
    setWindowTitle(t(TextId::EditListTitle));
    lblDownloadList->setText(t(TextId::ListSelectorLabel));
    cboDownloadList->setToolTip(t(TextId::ListSelectorTip));
    cmdDeleteList->setToolTip(t(TextId::DeleteListTip));
    cmdStartNewFile->setToolTip(t(TextId::NewListTip));
    chkChangeName->setText(t(TextId::ChangeListName));
    txtNewName->setToolTip(t(TextId::NewNameTip));
    cmdChangeName->setToolTip(t(TextId::ChangeNameTip));
    cmdOpenDLfolder->setText(t(TextId::OpenFolder));
    cmdOpenDLfolder->setToolTip(t(TextId::OpenListFolderTip));
    lblListContents->setText(t(TextId::ListContents));
    cboLijstInhoud->setToolTip(t(TextId::ListContentsTip));
    lblCode->setText(t(TextId::CodeLabel));
    txtCode->setToolTip(t(TextId::CodeTip));
    lblName->setText(t(TextId::NameLabel));
    cmdAddFile->setToolTip(t(TextId::AddFileTip));
    cmdAdd->setText(t(TextId::Add));
    cmdAdd->setToolTip(t(TextId::Add));
    cmdChange->setText(t(TextId::Change));
    cmdChange->setToolTip(t(TextId::Change));
    cmdDelete->setText(t(TextId::Delete));
    cmdDelete->setToolTip(t(TextId::Delete));
    cmdHelp->setToolTip(t(TextId::EditListHelpTip));
    cmdCancel->setToolTip(t(TextId::EditListCancelTip));
    framSearchTicker->setToolTip(t(TextId::SearchFrameTip));
    txtSearchField->setToolTip(t(TextId::SearchFieldTip));
    cmdSearch->setText(t(TextId::SearchButton));
    chkBonds->setText(t(TextId::Bonds));
    chkBonds->setToolTip(t(TextId::BondsTip));
}

void frmEditList::Form_Load()
{
    SetTexts();
    ColourWindow(this);
    m_search.ChooseDefaultSource();
    if (const int chosen = m_search.sourceIndex(); chosen >= 0)
        SearchOptions()[static_cast<std::size_t>(chosen)]->setChecked(true);
    ShowSearchFrame();
    SizeToContents(this);
    CentreOverOwner(this);
    m_list.Load();
    ShowLists();
    ShowListEntries();
}

void frmEditList::ShowLists()
{
    const QSignalBlocker quiet(cboDownloadList);
    cboDownloadList->clear();
    cboDownloadList->addItems(ShownListNames(m_list.names()));
    cboDownloadList->setCurrentIndex(m_list.currentList());
}

void frmEditList::ShowEntries()
{
    {
        const QSignalBlocker quiet(cboLijstInhoud);
        cboLijstInhoud->clear();
        cboLijstInhoud->addItems(m_list.entries());
        cboLijstInhoud->setCurrentIndex(m_list.currentEntry());
    }
    // Selecting an entry fills the code and name boxes, as a click on it does.
    if (m_list.currentEntry() >= 0)
        ShowEntryFields(m_list.SelectEntry(m_list.currentEntry()));
}

void frmEditList::ShowListEntries()
{
    ShowEntries();
    if (m_list.currentEntry() < 0) {
        txtCode->clear();
        txtNaam->clear();
    }
}

void frmEditList::ShowEntryFields(const ListEditor::EntryFields& fields)
{
    if (fields.setCode)
        txtCode->setText(fields.code);
    if (fields.setName)
        txtNaam->setText(fields.name);
}

void frmEditList::ShowRenameControls(bool shown)
{
    for (QWidget* control : {static_cast<QWidget*>(txtNewName), static_cast<QWidget*>(txtListCsv),
                             static_cast<QWidget*>(lblNewNameRes), static_cast<QWidget*>(cmdChangeName)})
        control->setVisible(shown);
}

void frmEditList::cboDownloadList_Click(int index)
{
    m_list.SelectList(index);
    ShowListEntries();
}

void frmEditList::cboLijstInhoud_Click(int index)
{
    ShowEntryFields(m_list.SelectEntry(index));
}

void frmEditList::cmdChangeName_Click()
{
    if (m_list.Rename(txtNewName->text())) {
        txtNewName->clear();
        chkChangeName->setChecked(false);
    }
    ShowLists();
    ShowListEntries();
}

void frmEditList::cmdDeleteList_Click()
{
    m_list.DeleteList();
    ShowLists();
    ShowListEntries();
}

void frmEditList::cmdStartNewFile_Click()
{
    const QString path = ChooseFile(true);
    if (path.isEmpty())
        return;
    m_list.CreateList(path);
    ShowLists();
    ShowListEntries();
}

void frmEditList::cmdAddFile_Click()
{
    const QString path = ChooseFile(false);
    if (path.isEmpty())
        return;
    m_list.AddFile(path);
    ShowEntries();
}

QString frmEditList::ChooseFile(bool save)
{
    QFileDialog dialog(this, QString(), m_state.sDownloadListPath,
                       save ? QStringLiteral("Codes (*List.csv)") : QStringLiteral("Codes (*.csv *.txt)"));
    dialog.setObjectName(QStringLiteral("dlgAddFile"));
    if (save) {
        // An existing name is refused by the editor itself, so there is nothing to confirm.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void frmEditList::EnterEntry()
{
    // A name the user did not type is the one shown with the selected entry: a new code does not
    // take it over, the name is asked for instead.
    if (m_list.EnterEntry(txtCode->text(), txtNaam->text(), txtNaam->isModified()) == ListEditor::Entered::NameNeeded) {
        txtNaam->clear();
        txtNaam->setFocus();
        return;
    }
    ShowEntries();
}

bool frmEditList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (watched == txtCode || watched == txtNaam) {
            EnterEntry();
            return true;
        }
        if (watched == txtSearchField) {
            if (cmdSearch->isEnabled())
                cmdSearch_Click();
            return true;
        }
        if (watched == txtNewName) {
            cmdChangeName_Click();
            return true;
        }
    }
    const QString typed = key->text();
    if (typed.size() != 1)
        return QDialog::eventFilter(watched, event);
    // A comma or semicolon typed into the code or name would split the entry: it becomes a point.
    if ((watched == txtCode || watched == txtNaam) && (typed == u"," || typed == u";")) {
        static_cast<QLineEdit*>(watched)->insert(QStringLiteral("."));
        return true;
    }
    // The new name becomes a file name: only the characters a file name may hold pass.
    if (watched == txtNewName && typed.at(0).isPrint() && CheckFnameInput(typed.at(0).unicode()) == 0)
        return true;
    return QDialog::eventFilter(watched, event);
}
