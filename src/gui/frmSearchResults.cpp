#include "gui/frmSearchResults.h"

#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "state/AppState.h"
#include "texts/TextIds.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int ListWidthTwips = 6000;
constexpr int ListHeightTwips = 2490;
// Twips are measured against the window's design font: 90 twips an average character, 210 a
// line of the list. The list is sized by the real font, so it shows as much as it was designed to.
constexpr int CharacterTwips = 90;
constexpr int LineTwips = 210;
}  // namespace

frmSearchResults::frmSearchResults(const AppState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_state(state), m_listTwips(ListHeightTwips)
{
    setObjectName(QStringLiteral("frmSearchResults"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblSearchResults = Named(new QLabel, "lblSearchResults");
    cboSearchResults = Named(new QListWidget, "cboSearchResults");
    cmdAddTicker =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString()), "cmdAddTicker");
    cmdAddTicker->setAutoDefault(false);
    const HelpAndClose foot = AddHelpAndClose(this, m_state, 90, "framButtons", cmdAddTicker);
    framButtons = foot.frame;
    cmdHelp = foot.help;
    cmdCancel = foot.cancel;
    // Enter takes the selected result, as the button does, rather than closing the results.
    cmdAddTicker->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSearchResults);
    layout->addWidget(cboSearchResults);
    layout->addWidget(framButtons);
    setSizeGripEnabled(true);
    connect(cmdAddTicker, &QPushButton::clicked, this, &frmSearchResults::cmdAddTicker_Click);
}

void frmSearchResults::Form_Load()
{
    setWindowTitle(m_state.text(TextId::SearchResultsTitle));
    lblSearchResults->setText(m_state.text(TextId::SearchResultsLabel));
    cboSearchResults->setToolTip(m_state.text(TextId::SearchResultTip));
    cmdAddTicker->setToolTip(m_state.text(TextId::AddTickerTip));
    cmdCancel->setToolTip(m_state.text(TextId::CloseSearchResultsTip));
    ColourWindow(this);
    SetListHeight(m_listTwips);
    CentreOverOwner(this);
}

void frmSearchResults::AddResults(const SearchResults& results)
{
    const int first = cboSearchResults->count();
    cboSearchResults->addItems(results.lines);
    const int twips = ResultListTwips(results.lastLine, m_listTwips);
    if (twips != m_listTwips)
        SetListHeight(twips);
    // The new results in view, below the earlier ones.
    cboSearchResults->scrollToItem(cboSearchResults->item(first), QAbstractItemView::PositionAtTop);
}

void frmSearchResults::SetListHeight(int twips)
{
    m_listTwips = twips;
    const int line = qMax(cboSearchResults->fontMetrics().height() + 2, 14);
    const QSize designed(ListWidthTwips * fontMetrics().averageCharWidth() / CharacterTwips, twips * line / LineTwips);
    // The window takes the list's designed size; then the user may make it larger or smaller.
    cboSearchResults->setFixedSize(designed);
    adjustSize();
    cboSearchResults->setMinimumSize(designed.width() / 3, line * 2);
    cboSearchResults->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitToScreen(this);
}

void frmSearchResults::cmdAddTicker_Click()
{
    const QList<QListWidgetItem*> items = cboSearchResults->selectedItems();
    const QString selected = items.isEmpty() ? QString() : items.first()->text();
    QString code;
    QString name;
    const TakenResult taken = TakeSearchResult(m_state, items.isEmpty() ? nullptr : &selected, code, name);
    if (taken == TakenResult::NothingSelected)
        return;
    if (taken == TakenResult::Entry && onTaken)
        onTaken(code, name);
    close();
}
