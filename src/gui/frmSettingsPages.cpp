// The three pages of the settings window and their captions.
#include "gui/frmSettings.h"

#include "convert/Dates.h"
#include "help/HelpPages.h"
#include "output/TaPresets.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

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
    std::optional<TextId> unitText;  // none: the Alpha Vantage unit, which follows the plan
    Field secondLimit;
    std::optional<TextId> secondUnitText;  // none: no second limit
    std::optional<TextId> websiteText;     // none: the caption names the site itself
    const char* website;
};

constexpr AccountRow Accounts[] = {
    {Source::AlphaVantage, "Alpha Vantage", Field::LimitAlphaVantage, std::nullopt, Field::LimitAlphaVantage,
     std::nullopt, TextId::AlphaVantageWebsite, "https://www.alphavantage.co/support/#api-key"},
    {Source::EodHd, "EODHD", Field::LimitEodHd, TextId::RequestsPerDay, Field::LimitEodHd, std::nullopt, std::nullopt,
     "https://eodhd.com/register"},
    {Source::MarketData, "Market Data", Field::LimitMarketData, TextId::RequestsPerDay, Field::LimitMarketData,
     std::nullopt, TextId::MarketDataWebsite, "https://www.marketdata.app/"},
    {Source::MarketStack, "Marketstack", Field::LimitMarketStack, TextId::RequestsPerMonth, Field::LimitMarketStack,
     std::nullopt, TextId::MarketstackWebsite, "https://marketstack.com/signup/free"},
    {Source::Tiingo, "Tiingo", Field::LimitTiingoHour, TextId::RequestsPerHour, Field::LimitTiingoDay,
     TextId::RequestsPerDay, TextId::TiingoWebsite, "https://www.tiingo.com/account/api/token"},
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
    m_captions.insert(
        m_captions.end(),
        {{frame, TextId::StorageFrame}, {storageCaption, TextId::StorageFolder}, {tempCaption, TextId::TempFolder}});
    m_toolTips.insert(m_toolTips.end(),
                      {{cmdOpslagPad, TextId::StorageFolderTip}, {cmdTempPad, TextId::TempFolderTip}});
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
    m_captions.emplace_back(box(Box::SavePerDir), TextId::SavePerFolder);
    m_toolTips.emplace_back(box(Box::SavePerDir), TextId::SavePerFolderTip);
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
    const TextId partCaptions[] = {TextId::CodeInFileName, TextId::NameInFileName, TextId::DateInFileName,
                                   TextId::DownloadList};
    for (std::size_t i = 0; i < std::size(partBoxes); ++i) {
        QCheckBox* part = BindBox(partBoxes[i].first, partBoxes[i].second);
        m_captions.emplace_back(part, partCaptions[i]);
        m_automaticNameControls.push_back(part);
        parts->addWidget(part);
    }
    m_toolTips.emplace_back(box(Box::DlListFN), TextId::ListNameInFileNameTip);
    lblFileNameEx = Label("lblFileNameEx");
    m_automaticNameControls.push_back(lblFileNameEx);

    QCheckBox* fixed = BindBox(Box::FixedName, "chkFixed");
    m_captions.emplace_back(fixed, TextId::FixedFileName);
    auto* fixedName = new QHBoxLayout;
    QLineEdit* name = BindEdit(Field::FixedFileName, "txtFixedFileName");
    auto* dot = new QLabel(QStringLiteral("."));
    QLineEdit* extension = BindEdit(Field::FixedExtension, "txtExtension");
    extension->setMaximumWidth(extension->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")));
    m_toolTips.insert(m_toolTips.end(), {{name, TextId::FixedNameTip}, {extension, TextId::FixedExtensionTip}});
    fixedName->addWidget(name, 1);
    fixedName->addWidget(dot);
    fixedName->addWidget(extension);
    m_fixedNameControls.insert(m_fixedNameControls.end(), {name, dot, extension});

    auto* automaticExtension = new QHBoxLayout;
    auto* extensionCaption = Label("lblFileExt");
    QLineEdit* fileExt = BindEdit(Field::AutomaticExtension, "txtFileExt");
    fileExt->setMaximumWidth(extension->maximumWidth());
    m_captions.emplace_back(extensionCaption, TextId::FileExtension);
    m_toolTips.emplace_back(fileExt, TextId::FileExtensionTip);
    automaticExtension->addWidget(extensionCaption);
    automaticExtension->addWidget(fileExt);
    automaticExtension->addStretch(1);

    m_captions.insert(m_captions.end(), {{frame, TextId::FileNameFrame}, {optAutomatic, TextId::AutomaticFileName}});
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
    AddBoxes(layout,
             {
                 {Box::OneFilePerDay, "chkOneFilePerDay", TextId::OneFilePerDay, TextId::OneFilePerDayTip},
                 {Box::OneFilePerStock, "chkOneFilePerStock", TextId::OneFilePerStock, TextId::OneFilePerStockTip},
                 {Box::AllInOne, "chkAllInOne", TextId::AllInOne, TextId::AllInOneTip},
                 {Box::RawData, "chkRawData", TextId::RawData, TextId::RawDataTip},
             });
    // Grouping is always on: the box only tells.
    chkGrouping = new QCheckBox;
    chkGrouping->setObjectName(QStringLiteral("chkGrouping"));
    chkGrouping->setChecked(true);
    chkGrouping->setEnabled(false);
    layout->insertWidget(3, chkGrouping);
    m_captions.insert(m_captions.end(), {{frame, TextId::FileContentFrame}, {chkGrouping, TextId::GroupContent}});
    layout->addStretch(1);
    return frame;
}

QWidget* frmSettings::BuildOtherFrame()
{
    auto* frame = Frame("fraOther");
    auto* layout = new QVBoxLayout(frame);
    AddBoxes(layout,
             {
                 {Box::Overwrite, "chkOverWrite", TextId::Overwrite, std::nullopt},
                 {Box::RememberLastDownload, "chkRememberDownloadSettings", TextId::RememberLastDownload, std::nullopt},
                 {Box::AscendingDates, "chkAscendingDates", TextId::AscendingDates, TextId::AscendingDatesTip},
                 {Box::AppendFiles, "chkAppend", TextId::AppendFiles, TextId::AppendFilesTip},
             });
    layout->addWidget(BuildChangedHistory());
    AddBoxes(layout,
             {
                 {Box::LeaveOutFailedQuotes, "chkLeaveOutFailedQuotes", TextId::LeaveOutFailedQuotes,
                  TextId::LeaveOutFailedQuotesTip},
                 {Box::FixedDownloadTime, "chkFixedDLtime", TextId::FixedDownloadTime, TextId::FixedDownloadTimeTip},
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
                         {Box::AutoStart, "chkAutoStart", TextId::AutoStart, TextId::AutoStartTip},
                         {Box::AutoShutDown, "chkAutoShutDown", TextId::AutoShutDown, TextId::AutoShutDownTip},
                         {Box::IncludeToday, "chkIncludeToday", std::nullopt, std::nullopt},
                     });
    layout->addWidget(BuildRequestsAtOnce());
    m_captions.emplace_back(frame, TextId::OtherFrame);
    layout->addStretch(1);
    return frame;
}

// What an append does with a file whose history changed at the source: two options under a caption.
QWidget* frmSettings::BuildChangedHistory()
{
    auto* group = fraChangedHistory = new QWidget;
    group->setObjectName(QStringLiteral("fraChangedHistory"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(20, 0, 0, 0);
    auto* caption = Label("lblChangedHistory");
    m_captions.emplace_back(caption, TextId::HistoryChangedCaption);
    m_toolTips.emplace_back(caption, TextId::HistoryChangedTip);
    layout->addWidget(caption);
    optRewriteHistory = new QRadioButton;
    optRewriteHistory->setObjectName(QStringLiteral("optRewriteHistory"));
    optOnlyTellHistory = new QRadioButton;
    optOnlyTellHistory->setObjectName(QStringLiteral("optOnlyTellHistory"));
    m_captions.insert(m_captions.end(),
                      {{optRewriteHistory, TextId::RewriteHistory}, {optOnlyTellHistory, TextId::OnlyTellHistory}});
    for (QRadioButton* choice : {optRewriteHistory, optOnlyTellHistory}) {
        m_toolTips.emplace_back(choice, TextId::HistoryChangedTip);
        connect(choice, &QRadioButton::clicked, this, [this, choice] {
            m_form.Set(Box::RewriteChangedHistory, choice == optRewriteHistory);
            Refresh();
        });
        layout->addWidget(choice);
    }
    return group;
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
    m_captions.emplace_back(caption, TextId::RequestsAtOnce);
    m_toolTips.insert(m_toolTips.end(),
                      {{caption, TextId::RequestsAtOnceTip}, {cboRequestsAtOnce, TextId::RequestsAtOnceTip}});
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
    m_captions.insert(m_captions.end(), {{userCaption, TextId::ProxyUser}, {passwordCaption, TextId::ProxyPassword}});
    m_toolTips.insert(m_toolTips.end(), {{user, TextId::ProxyUserTip}, {password, TextId::ProxyPasswordTip}});

    auto* language = Frame("fraLanguage");
    auto* languageLayout = new QVBoxLayout(language);
    cboTaal = BindList("cboTaal", SettingsForm::Languages(), &frmSettings::LanguageChosen);
    languageLayout->addWidget(cboTaal);
    languageLayout->addStretch(1);
    m_captions.emplace_back(language, TextId::Language);
    m_toolTips.emplace_back(cboTaal, TextId::LanguageTip);

    auto* logging = Frame("fraLogging");
    auto* loggingLayout = new QVBoxLayout(logging);
    AddBoxes(loggingLayout, {{Box::ShowNotifications, "chkNotif", TextId::ShowNotifications, std::nullopt},
                             {Box::NoQuotesFound, "chkNotFound", TextId::ShowNoQuotesFound, std::nullopt}});
    m_captions.emplace_back(logging, TextId::MessagesFrame);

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
    m_captions.emplace_back(preselect, TextId::Preselect);
    layout->addWidget(preselect);

    auto* format = Frame("fraOutputFormat");
    auto* formatLayout = new QGridLayout(format);
    formatLayout->addWidget(BuildColumnGrid(), 0, 0, 5, 1);
    const std::tuple<QComboBox**, const char*, const QStringList*, void (frmSettings::*)(const QString&),
                     std::optional<TextId>>
        lists[] = {
            {&cboDatumFormat, "cboDatumFormat", &OutputDateFormats(), &frmSettings::DateFormatChosen,
             TextId::DateFormat},
            {&cboDelimiter, "cboDelimiter", &SettingsForm::Delimiters(), &frmSettings::DelimiterChosen,
             TextId::Delimiter},
            {&cboDecimal, "cboDecimal", &SettingsForm::Decimals(), &frmSettings::DecimalChosen, std::nullopt},
        };
    int row = 0;
    for (const auto& [list, name, entries, chosen, caption] : lists) {
        *list = BindList(name, *entries, chosen);
        auto* label = new QLabel;
        label->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
        if (caption)
            m_captions.emplace_back(label, *caption);
        formatLayout->addWidget(label, row, 1);
        formatLayout->addWidget(*list, row++, 2);
    }
    m_toolTips.insert(m_toolTips.end(),
                      {{cboDatumFormat, TextId::DateFormatTip}, {cboDelimiter, TextId::DelimiterTip}});
    QCheckBox* landcode = BindBox(Box::RemoveCodeExtension, "chkLandcode");
    m_captions.emplace_back(landcode, TextId::RemoveCodeExtension);
    m_toolTips.emplace_back(landcode, TextId::RemoveCodeExtensionTip);
    formatLayout->addWidget(landcode, row++, 1, 1, 2);
    lblGekozenFormaat = Label("lblGekozenFormaat");
    lblGekozenFormaat->setWordWrap(true);
    formatLayout->addWidget(lblGekozenFormaat, 5, 0, 1, 3);
    formatLayout->setColumnStretch(0, 1);
    m_captions.emplace_back(format, TextId::OutputFormatFrame);
    layout->addWidget(format);

    auto* header = Frame("fraHeader");
    auto* headerLayout = new QVBoxLayout(header);
    QCheckBox* addHeader = BindBox(Box::AddHeader, "chkAddHeader");
    QLineEdit* headerInput = BindEdit(Field::Header, "txtHeaderInput");
    lblHeader = Label("lblHeader");
    lblHeader->setWordWrap(true);
    m_captions.emplace_back(addHeader, TextId::AddHeader);
    m_toolTips.emplace_back(addHeader, TextId::AddHeaderTip);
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

    const std::pair<Field, std::optional<TextId>> limits[] = {{account.limit, account.unitText},
                                                              {account.secondLimit, account.secondUnitText}};
    int column = 1;
    auto* rateCaption = new QLabel;
    m_captions.emplace_back(rateCaption, TextId::RateLimit);
    grid->addWidget(rateCaption, 1, 0);
    for (const auto& [field, unit] : limits) {
        if (column > 1 && !unit)
            break;
        QLineEdit* limit = BindEdit(field, "txtRateLimit");
        limit->setMaximumWidth(limit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        auto* unitLabel = new QLabel;
        if (unit)
            m_captions.emplace_back(unitLabel, *unit);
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
        m_captions.emplace_back(website, *account.websiteText);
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
    setWindowTitle(m_form.text(TextId::SettingsTitle));
    const bool dutch = m_form.values()[Field::Language] == QStringLiteral("Nederlands");
    const std::pair<QWidget*, QString> own[] = {
        {cmdGeneral, m_form.text(TextId::GeneralPage)},
        {cmdOutputFormat, m_form.text(TextId::OutputFormatPage)},
        {cmdAccounts, QStringLiteral("Accounts")},
        {cmdOK, m_form.text(TextId::Ok)},
        {cmdCancel, m_form.text(TextId::Cancel)},
        {cmdHelp, m_form.text(TextId::SettingsHelp)},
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
