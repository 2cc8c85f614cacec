#include "gui/frmSearchResults.h"

#include "errorlog/ErrorHandler.h"
#include "gui/WindowColours.h"
#include "state/AppState.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int ListWidthTwips = 6000;
constexpr int ListHeightTwips = 2490;
// Twips are measured against the window's design font: 90 twips an average character, 210 a
// line of the list. The list is sized by the real font, so it shows as much as it was designed to.
constexpr int CharacterTwips = 90;
constexpr int LineTwips = 210;

template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
}  // namespace

frmSearchResults::frmSearchResults(const AppState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint),
      m_state(state), m_listTwips(ListHeightTwips)
{
    setObjectName(QStringLiteral("frmSearchResults"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblSearchResults = Named(new QLabel, "lblSearchResults");
    cboSearchResults = Named(new QListWidget, "cboSearchResults");
    framButtons = Named(new QGroupBox, "framButtons");
    cmdHelp = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString()), "cmdHelp");
    cmdAddTicker = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString()), "cmdAddTicker");
    cmdCancel = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString()), "cmdCancel");
    auto* buttons = new QHBoxLayout(framButtons);
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(cmdAddTicker);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSearchResults);
    layout->addWidget(cboSearchResults);
    layout->addWidget(framButtons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter and Escape close the window; no other button takes Enter.
    cmdHelp->setAutoDefault(false);
    cmdAddTicker->setAutoDefault(false);
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdAddTicker, &QPushButton::clicked, this, &frmSearchResults::cmdAddTicker_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelp(m_state, 90); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, cmdHelp, &QPushButton::click);
}

void frmSearchResults::Form_Load()
{
    setWindowTitle(m_state.text(43));
    lblSearchResults->setText(m_state.text(44));
    cboSearchResults->setToolTip(m_state.text(53));
    cmdAddTicker->setToolTip(m_state.text(42));
    cmdCancel->setToolTip(m_state.text(45));
    ColourWindow(this);
    cboSearchResults->setFixedWidth(ListWidthTwips * fontMetrics().averageCharWidth() / CharacterTwips);
    SetListHeight(m_listTwips);
    adjustSize();
    if (const QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
}

void frmSearchResults::AddResults(const SearchResults& results)
{
    cboSearchResults->addItems(results.lines);
    const int twips = ResultListTwips(results.lastLine, m_listTwips);
    if (twips != m_listTwips) {
        SetListHeight(twips);
        adjustSize();
    }
}

void frmSearchResults::SetListHeight(int twips)
{
    m_listTwips = twips;
    const int line = qMax(cboSearchResults->fontMetrics().height() + 2, 14);
    cboSearchResults->setFixedHeight(twips * line / LineTwips);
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
