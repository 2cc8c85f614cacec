// The three pages of the settings window and their captions.
#include "gui/frmSettings.h"

#include "convert/Dates.h"
#include "help/HelpPages.h"
#include "output/TaPresets.h"
#include "platform/Shell.h"
#include "state/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QGroupBox* Frame(const char* name)
{
    auto* frame = new QGroupBox;
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QLabel* Label(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    return label;
}

void SetCaption(QWidget* control, const QString& caption)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
}

// One account: its key box, its limits with their units, and where to get a key.
struct AccountRow {
    Source source;
    const char* title;
    Field limit;
    int unitText;  // 0: the Alpha Vantage unit, which follows the plan
    Field secondLimit;
    int secondUnitText;  // 0: no second limit
    int websiteText;     // 0: the caption names the site itself
    const char* website;
};

constexpr AccountRow Accounts[] = {
    {Source::AlphaVantage, "Alpha Vantage", Field::LimitAlphaVantage, 0, Field::LimitAlphaVantage, 0, 48,
     "https://www.alphavantage.co/support/#api-key"},
    {Source::EodHd, "EODHD", Field::LimitEodHd, 55, Field::LimitEodHd, 0, 0, "https://eodhd.com/register"},
    {Source::MarketData, "Market Data", Field::LimitMarketData, 55, Field::LimitMarketData, 0, 50,
     "https://www.marketdata.app/"},
    {Source::MarketStack, "Marketstack", Field::LimitMarketStack, 54, Field::LimitMarketStack, 0, 51,
     "https://marketstack.com/signup/free"},
    {Source::Tiingo, "Tiingo", Field::LimitTiingoHour, 56, Field::LimitTiingoDay, 55, 49,
     "https://www.tiingo.com/account/api/token"},
};
const char* const AlphaVantagePremium = "https://www.alphavantage.co/premium/";
}  // namespace

QWidget* frmSettings::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(BuildStorageFrame(), 0, 0, 1, 3);
    grid->addWidget(BuildFileNameFrame(), 1, 0);
    grid->addWidget(BuildFileContentFrame(), 1, 1);
    grid->addWidget(BuildOtherFrame(), 1, 2, 2, 1);
    grid->addWidget(BuildProxyLanguageLogging(), 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* frmSettings::BuildStorageFrame()
{
    auto* frame = Frame("fraStorage");
    auto* grid = new QGridLayout(frame);
    lblOpslagPad = Label("lblOpslagPad");
    lblTempPad = Label("lblTempPad");
    cmdOpslagPad = new QPushButton(QStringLiteral("…"));
    cmdOpslagPad->setObjectName(QStringLiteral("cmdOpslagPad"));
    cmdTempPad = new QPushButton(QStringLiteral("…"));
    cmdTempPad->setObjectName(QStringLiteral("cmdTempPad"));
    auto* storageCaption = Label("lblOpslagPadCaption");
    auto* tempCaption = Label("lblTempPadCaption");
    m_captions.insert(m_captions.end(), {{frame, 121}, {storageCaption, 118}, {tempCaption, 119}});
    m_toolTips.insert(m_toolTips.end(), {{cmdOpslagPad, 125}, {cmdTempPad, 126}});
    for (QLabel* folder : {lblOpslagPad, lblTempPad}) {
        folder->setFrameShape(QFrame::StyledPanel);
        folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grid->addWidget(storageCaption, 0, 0);
    grid->addWidget(lblOpslagPad, 0, 1);
    grid->addWidget(cmdOpslagPad, 0, 2);
    grid->addWidget(tempCaption, 1, 0);
    grid->addWidget(lblTempPad, 1, 1);
    grid->addWidget(cmdTempPad, 1, 2);
    grid->addWidget(BindBox(Box::SavePerDir, "chkSavePerDir"), 2, 1);
    grid->setColumnStretch(1, 1);
    connect(cmdOpslagPad, &QPushButton::clicked, this, [this] { ChooseFolder(Field::StorageFolder); });
    connect(cmdTempPad, &QPushButton::clicked, this, [this] { ChooseFolder(Field::TempFolder); });
    m_captions.emplace_back(box(Box::SavePerDir), 176);
    m_toolTips.emplace_back(box(Box::SavePerDir), 177);
    return frame;
}

QWidget* frmSettings::BuildFileNameFrame()
{
    auto* frame = Frame("fraFileName");
    auto* layout = new QVBoxLayout(frame);
    optAutomatic = new QRadioButton;
    optAutomatic->setObjectName(QStringLiteral("optAutomatic"));
    optAutomatic->setAutoExclusive(false);
    connect(optAutomatic, &QRadioButton::clicked, this, [this] {
        m_form.Set(Box::FixedName, false);
        Refresh();
    });
    auto* parts = new QHBoxLayout;
    const std::pair<Box, const char*> partBoxes[] = {{Box::CodeFN, "chkCodeFN"},
                                                     {Box::NameFN, "chkNameFN"},
                                                     {Box::DateFN, "chkDateFN"},
                                                     {Box::DlListFN, "chkDLlist"}};
    const int partCaptions[] = {168, 169, 170, 199};
    for (std::size_t i = 0; i < std::size(partBoxes); ++i) {
        QCheckBox* part = BindBox(partBoxes[i].first, partBoxes[i].second);
        m_captions.emplace_back(part, partCaptions[i]);
        m_automaticNameControls.push_back(part);
        parts->addWidget(part);
    }
    m_toolTips.emplace_back(box(Box::DlListFN), 200);
    lblFileNameEx = Label("lblFileNameEx");
    m_automaticNameControls.push_back(lblFileNameEx);

    QCheckBox* fixed = BindBox(Box::FixedName, "chkFixed");
    m_captions.emplace_back(fixed, 135);
    auto* fixedName = new QHBoxLayout;
    QLineEdit* name = BindEdit(Field::FixedFileName, "txtFixedFileName");
    auto* dot = new QLabel(QStringLiteral("."));
    QLineEdit* extension = BindEdit(Field::FixedExtension, "txtExtension");
    extension->setMaximumWidth(extension->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    m_toolTips.insert(m_toolTips.end(), {{name, 143}, {extension, 144}});
    fixedName->addWidget(name, 1);
    fixedName->addWidget(dot);
    fixedName->addWidget(extension);
    m_fixedNameControls.insert(m_fixedNameControls.end(), {name, dot, extension});

    auto* automaticExtension = new QHBoxLayout;
    auto* extensionCaption = Label("lblFileExt");
    QLineEdit* fileExt = BindEdit(Field::AutomaticExtension, "txtFileExt");
    fileExt->setMaximumWidth(extension->maximumWidth());
    m_captions.emplace_back(extensionCaption, 155);
    m_toolTips.emplace_back(fileExt, 156);
    automaticExtension->addWidget(extensionCaption);
    automaticExtension->addWidget(fileExt);
    automaticExtension->addStretch(1);

    m_captions.insert(m_captions.end(), {{frame, 136}, {optAutomatic, 134}});
    layout->addWidget(optAutomatic);
    layout->addLayout(parts);
    layout->addWidget(lblFileNameEx);
    layout->addWidget(fixed);
    layout->addLayout(fixedName);
    layout->addLayout(automaticExtension);
    layout->addStretch(1);
    for (QLineEdit* control : {name, extension})
        control->installEventFilter(this);
    return frame;
}

QWidget* frmSettings::BuildFileContentFrame()
{
    auto* frame = Frame("fraFileContent");
    auto* layout = new QVBoxLayout(frame);
    AddBoxes(layout, {
                         {Box::OneFilePerDay, "chkOneFilePerDay", 139, 140},
                         {Box::OneFilePerStock, "chkOneFilePerStock", 141, 142},
                         {Box::AllInOne, "chkAllInOne", 201, 202},
                         {Box::RawData, "chkRawData", 178, 179},
                     });
    // Grouping is always on: the box only tells.
    chkGrouping = new QCheckBox;
    chkGrouping->setObjectName(QStringLiteral("chkGrouping"));
    chkGrouping->setChecked(true);
    chkGrouping->setEnabled(false);
    layout->insertWidget(3, chkGrouping);
    m_captions.insert(m_captions.end(), {{frame, 137}, {chkGrouping, 138}});
    layout->addStretch(1);
    return frame;
}

QWidget* frmSettings::BuildOtherFrame()
{
    auto* frame = Frame("fraOther");
    auto* layout = new QVBoxLayout(frame);
    AddBoxes(layout, {
                         {Box::Overwrite, "chkOverWrite", 147, 0},
                         {Box::RememberLastDownload, "chkRememberDownloadSettings", 148, 0},
                         {Box::AscendingDates, "chkAscendingDates", 149, 150},
                         {Box::AppendFiles, "chkAppend", 153, 154},
                         {Box::FixedDownloadTime, "chkFixedDLtime", 157, 162},
                     });
    auto* time = new QWidget;
    auto* timeLayout = new QHBoxLayout(time);
    timeLayout->setContentsMargins(20, 0, 0, 0);
    QLineEdit* hour = BindEdit(Field::Hour, "txtHr");
    QLineEdit* minute = BindEdit(Field::Minute, "txtMin");
    for (QLineEdit* box : {hour, minute}) {
        box->setMaxLength(2);
        box->setInputMask(QStringLiteral("00"));
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    }
    timeLayout->addWidget(hour);
    timeLayout->addWidget(new QLabel(QStringLiteral(":")));
    timeLayout->addWidget(minute);
    timeLayout->addStretch(1);
    layout->addWidget(time);
    m_timeControls.push_back(time);
    // "Include today" has no interface text: its caption is set with the window's own.
    AddBoxes(layout, {
                         {Box::AutoStart, "chkAutoStart", 158, 161},
                         {Box::AutoShutDown, "chkAutoShutDown", 159, 160},
                         {Box::IncludeToday, "chkIncludeToday", 0, 0},
                     });
    layout->addWidget(BuildRequestsAtOnce());
    m_captions.emplace_back(frame, 52);
    layout->addStretch(1);
    return frame;
}

QWidget* frmSettings::BuildRequestsAtOnce()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = Label("lblRequestsAtOnce");
    cboRequestsAtOnce =
        BindList("cboRequestsAtOnce", SettingsForm::RequestsAtOnceChoices(), &frmSettings::RequestsAtOnceChosen);
    caption->setBuddy(cboRequestsAtOnce);
    m_captions.emplace_back(caption, 301);
    m_toolTips.insert(m_toolTips.end(), {{caption, 302}, {cboRequestsAtOnce, 302}});
    layout->addWidget(caption);
    layout->addWidget(cboRequestsAtOnce);
    layout->addStretch(1);
    return row;
}

QWidget* frmSettings::BuildProxyLanguageLogging()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* proxy = Frame("fraProxy");
    auto* proxyForm = new QFormLayout(proxy);
    auto* userCaption = Label("lblUsername");
    auto* passwordCaption = Label("lblPassword");
    QLineEdit* user = BindEdit(Field::Username, "txtUsername");
    QLineEdit* password = BindEdit(Field::Password, "txtPassword");
    password->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : {user, password})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u'W') * 10);
    proxyForm->addRow(userCaption, user);
    proxyForm->addRow(passwordCaption, password);
    m_captions.insert(m_captions.end(), {{userCaption, 132}, {passwordCaption, 133}});
    m_toolTips.insert(m_toolTips.end(), {{user, 163}, {password, 164}});

    auto* language = Frame("fraLanguage");
    auto* languageLayout = new QVBoxLayout(language);
    cboTaal = BindList("cboTaal", SettingsForm::Languages(), &frmSettings::LanguageChosen);
    languageLayout->addWidget(cboTaal);
    languageLayout->addStretch(1);
    m_captions.emplace_back(language, 198);
    m_toolTips.emplace_back(cboTaal, 127);

    auto* logging = Frame("fraLogging");
    auto* loggingLayout = new QVBoxLayout(logging);
    AddBoxes(loggingLayout,
             {{Box::ShowNotifications, "chkNotif", 165, 0}, {Box::NoQuotesFound, "chkNotFound", 166, 0}});
    m_captions.emplace_back(logging, 167);

    layout->addWidget(proxy, 2);
    layout->addWidget(language, 1);
    layout->addWidget(logging, 2);
    return row;
}

QWidget* frmSettings::BuildOutputPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* preselect = Frame("fraPreselect");
    auto* preselectLayout = new QHBoxLayout(preselect);
    cboTAprog = BindList("cboTAprog", TaProgramEntries(), &frmSettings::PresetChosen);
    preselectLayout->addWidget(cboTAprog, 1);
    m_captions.emplace_back(preselect, 116);
    layout->addWidget(preselect);

    auto* format = Frame("fraOutputFormat");
    auto* formatLayout = new QGridLayout(format);
    formatLayout->addWidget(BuildColumnGrid(), 0, 0, 5, 1);
    const std::tuple<QComboBox**, const char*, const QStringList*, void (frmSettings::*)(const QString&), int> lists[] =
        {
            {&cboDatumFormat, "cboDatumFormat", &OutputDateFormats(), &frmSettings::DateFormatChosen, 115},
            {&cboDelimiter, "cboDelimiter", &SettingsForm::Delimiters(), &frmSettings::DelimiterChosen, 114},
            {&cboDecimal, "cboDecimal", &SettingsForm::Decimals(), &frmSettings::DecimalChosen, 0},
        };
    int row = 0;
    for (const auto& [list, name, entries, chosen, caption] : lists) {
        *list = BindList(name, *entries, chosen);
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
        if (caption)
            m_captions.emplace_back(label, caption);
        formatLayout->addWidget(label, row, 1);
        formatLayout->addWidget(*list, row++, 2);
    }
    m_toolTips.insert(m_toolTips.end(), {{cboDatumFormat, 128}, {cboDelimiter, 129}});
    QCheckBox* landcode = BindBox(Box::RemoveCodeExtension, "chkLandcode");
    m_captions.emplace_back(landcode, 113);
    m_toolTips.emplace_back(landcode, 131);
    formatLayout->addWidget(landcode, row++, 1, 1, 2);
    lblGekozenFormaat = Label("lblGekozenFormaat");
    lblGekozenFormaat->setWordWrap(true);
    formatLayout->addWidget(lblGekozenFormaat, 5, 0, 1, 3);
    formatLayout->setColumnStretch(0, 1);
    m_captions.emplace_back(format, 102);
    layout->addWidget(format);

    auto* header = Frame("fraHeader");
    auto* headerLayout = new QVBoxLayout(header);
    QCheckBox* addHeader = BindBox(Box::AddHeader, "chkAddHeader");
    QLineEdit* headerInput = BindEdit(Field::Header, "txtHeaderInput");
    lblHeader = Label("lblHeader");
    lblHeader->setWordWrap(true);
    m_captions.emplace_back(addHeader, 117);
    m_toolTips.emplace_back(addHeader, 151);
    m_headerControls.insert(m_headerControls.end(), {headerInput, lblHeader});
    headerLayout->addWidget(addHeader);
    headerLayout->addWidget(headerInput);
    headerLayout->addWidget(lblHeader);
    layout->addWidget(header);
    layout->addStretch(1);
    return page;
}

QWidget* frmSettings::BuildColumnGrid()
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    OutputFormatDesigner& designer = m_form.designer();
    for (std::size_t i = 0; i < FormatColumnCount; ++i) {
        const auto column = static_cast<FormatColumn>(i);
        chkColumns[i] = new QCheckBox;
        chkColumns[i]->setObjectName(QStringLiteral("chk") + ColumnKey(column));
        txtColumns[i] = new QLineEdit;
        txtColumns[i]->setObjectName(QStringLiteral("txtCol") + ColumnKey(column));
        txtColumns[i]->setMaximumWidth(txtColumns[i]->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        txtColumns[i]->installEventFilter(this);
        m_captions.emplace_back(chkColumns[i], ColumnCaptionText(column));
        connect(chkColumns[i], &QCheckBox::clicked, this, [this, &designer, column](bool on) {
            designer.SetChecked(column, on);
            Refresh();
        });
        connect(txtColumns[i], &QLineEdit::textEdited, this, [this, &designer, column](const QString& text) {
            designer.SetNumber(column, text);
            Refresh();
        });
        const int row = static_cast<int>(i);
        layout->addWidget(chkColumns[i], row, 0);
        layout->addWidget(txtColumns[i], row, 1);
    }
    txtTekstVeld = new QLineEdit;
    txtTekstVeld->setObjectName(QStringLiteral("txtTekstVeld"));
    txtTekstVeld->installEventFilter(this);
    connect(txtTekstVeld, &QLineEdit::textEdited, this, [this, &designer](const QString& text) {
        designer.SetTextField(text);
        Refresh();
    });
    layout->addWidget(txtTekstVeld, static_cast<int>(FormatColumn::Text), 2);
    layout->setColumnStretch(3, 1);
    return grid;
}

QWidget* frmSettings::BuildAccountsPage()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    for (const AccountRow& account : Accounts) {
        QWidget* frame = BuildAccountFrame(account.source);
        // EODHD's frame is there while the main window offers EODHD.
        frame->setVisible(account.source != Source::EodHd || m_form.context().eodhdShown);
        layout->addWidget(frame);
    }
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollAccounts"));
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

QWidget* frmSettings::BuildAccountFrame(Source source)
{
    const AccountRow& account = *std::find_if(std::begin(Accounts), std::end(Accounts),
                                              [source](const AccountRow& row) { return row.source == source; });
    auto* frame = new QGroupBox(QString::fromLatin1(account.title));
    frame->setObjectName(QStringLiteral("fraAccount") + QString::fromLatin1(RecordOf(source).commandLineName));
    auto* grid = new QGridLayout(frame);
    QLineEdit* key = BindEdit(KeyFieldOf(source), "txtAPIkey");
    key->setObjectName(QStringLiteral("txtAPIkey_") + QString::fromLatin1(RecordOf(source).commandLineName));
    key->setMinimumWidth(key->fontMetrics().horizontalAdvance(u'W') * 24);
    auto* keyCaption = new QLabel(QStringLiteral("API key:"));
    grid->addWidget(keyCaption, 0, 0);
    grid->addWidget(key, 0, 1, 1, 3);
    grid->addWidget(ShowToggle(key), 0, 4);

    const std::pair<Field, int> limits[] = {{account.limit, account.unitText},
                                            {account.secondLimit, account.secondUnitText}};
    int column = 1;
    auto* rateCaption = new QLabel;
    m_captions.emplace_back(rateCaption, 46);
    grid->addWidget(rateCaption, 1, 0);
    for (const auto& [field, unit] : limits) {
        if (column > 1 && unit == 0)
            break;
        QLineEdit* limit = BindEdit(field, "txtRateLimit");
        limit->setMaximumWidth(limit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        auto* unitLabel = new QLabel;
        if (unit)
            m_captions.emplace_back(unitLabel, unit);
        else
            lblUnitAV = unitLabel;
        grid->addWidget(limit, 1, column++);
        grid->addWidget(unitLabel, 1, column++);
    }
    if (source == Source::AlphaVantage) {
        optFree = new QRadioButton;
        optFree->setObjectName(QStringLiteral("optFree"));
        optPaid = new QRadioButton;
        optPaid->setObjectName(QStringLiteral("optPaid"));
        for (QRadioButton* plan : {optFree, optPaid}) {
            connect(plan, &QRadioButton::clicked, this, [this, plan] {
                m_form.Set(Box::AlphaVantagePaid, plan == optPaid);
                Refresh();
            });
        }
        grid->addWidget(optFree, 2, 1);
        grid->addWidget(optPaid, 2, 2);
    }
    auto* website = new QPushButton;
    website->setObjectName(QStringLiteral("cmdWebsite_") + QString::fromLatin1(RecordOf(source).commandLineName));
    website->setAutoDefault(false);
    if (account.websiteText)
        m_captions.emplace_back(website, account.websiteText);
    else
        website->setText(QString::fromLatin1(account.website).section(u'/', 2, 2));
    connect(website, &QPushButton::clicked, this, [this, account] {
        const bool premium = account.source == Source::AlphaVantage && m_form.values()[Box::AlphaVantagePaid];
        OpenOrTell(m_state.strTaal, QUrl(QString::fromLatin1(premium ? AlphaVantagePremium : account.website)));
    });
    grid->addWidget(website, 3, 0, 1, 5, Qt::AlignLeft);
    grid->setColumnStretch(5, 1);
    return frame;
}

void frmSettings::SetTexts()
{
    setWindowTitle(m_form.text(120));
    const bool dutch = m_form.values()[Field::Language] == QStringLiteral("Nederlands");
    const std::pair<QWidget*, QString> own[] = {
        {cmdGeneral, m_form.text(145)},
        {cmdOutputFormat, m_form.text(146)},
        {cmdAccounts, QStringLiteral("Accounts")},
        {cmdOK, m_form.text(122)},
        {cmdCancel, m_form.text(123)},
        {cmdHelp, m_form.text(124)},
        {box(Box::IncludeToday),
         dutch ? QStringLiteral("Vandaag meenemen bij 'Historisch'") : QStringLiteral("Include today in 'Historical'")},
        {optFree, dutch ? QStringLiteral("Gratis") : QStringLiteral("Free")},
        {optPaid, dutch ? QStringLiteral("Betaald") : QStringLiteral("Paid")},
        {findChild<QGroupBox*>(QStringLiteral("fraProxy")), QStringLiteral("Proxy Server")},
        {findChild<QLabel*>(QStringLiteral("cboDecimalCaption")),
         dutch ? QStringLiteral("Decimaalteken") : QStringLiteral("Decimal sign")},
    };
    for (const auto& [control, caption] : own)
        SetCaption(control, caption);
    for (const auto& [control, index] : m_captions)
        SetCaption(control, m_form.text(index));
    for (QToolButton* toggle : m_showToggles)
        toggle->setText(dutch ? QStringLiteral("Toon") : QStringLiteral("Show"));
    for (const auto& [control, index] : m_toolTips)
        control->setToolTip(m_form.text(index));
}
