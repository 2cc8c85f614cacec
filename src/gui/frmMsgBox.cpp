/*
 * Builds the box anew on each showing. MsgCstm sets the title and icon, places the message label,
 * then lays the buttons out below it, and puts the optional check box under the buttons before it
 * fixes the height. Button rows and the window width come from DialogLogic::LayoutButtons. Each
 * button's click stores its 1-based number and the check box state in the public result fields and
 * accepts the dialog. The modal run then returns those fields. The buttons of the previous showing
 * are deleted first, so one box can be shown again and again.
 */
#include "gui/frmMsgBox.h"

#include "gui/WindowColours.h"
#include "gui/WindowParts.h"
#include "messages/DialogLogic.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int Gap = 8;      // between buttons and rows
constexpr int Margin = 12;  // window edge to label or first button
constexpr int IconLeft = 9;
constexpr int IconTop = 10;
constexpr int LabelTop = 16;
constexpr int MinWidth = 222;  // the box's designed width
constexpr int BottomSpace = 16;

// Values 1 to 3 pick warning, information and critical. Any other value, 4 included, gives the
// question icon. ShowIcon only calls this for 1 to 4.
QStyle::StandardPixmap IconOf(int msgIcon)
{
    switch (msgIcon) {
    case 1:
        return QStyle::SP_MessageBoxWarning;
    case 2:
        return QStyle::SP_MessageBoxInformation;
    case 3:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

int ScreenWidth(const QWidget* w)
{
    // Falls back to the primary screen, and to a width of 1024 when there is no screen at all.
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1024;
}
}  // namespace

frmMsgBox::frmMsgBox(QWidget* owner, const QString& taal)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_picIcon(new QLabel(this)), m_lblMsg(new QLabel(this)), m_chkDontAsk(new QCheckBox(this))
{
    setObjectName(QStringLiteral("frmMsgBox"));
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setTextFormat(Qt::PlainText);
    m_lblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_chkDontAsk->setObjectName(QStringLiteral("chkDontAsk"));
    m_chkDontAsk->setText(taal == QStringLiteral("Nederlands") ? QStringLiteral("Niet opnieuw vragen")
                                                               : QStringLiteral("Don't ask me again"));
    m_chkDontAsk->hide();
    ColourWindow(this);
}

MsgBoxResult frmMsgBox::MsgCstm(const QString& prompt, const QString& title, int msgIcon, int& defaultBtn,
                                bool showDontAsk, const QStringList& btnText)
{
    // Reset first, so a box closed by its close box or Escape reports button 0 and an unticked
    // box.
    g_lBtnClicked = 0;
    g_bDontAsk = false;
    setWindowTitle(title.isEmpty() ? QStringLiteral("Pricegleaner") : title);
    ShowIcon(msgIcon);

    const int labelBottom = PlaceMessage(prompt, msgIcon);
    // For example, a one-line label at top 16 and 15 high ends at 30, so rowTop is 46. With an
    // icon it is raised to 53, which is below the icon's bottom at 42.
    int rowTop = labelBottom + LabelTop;
    if (msgIcon != 0 && rowTop < 53)
        rowTop = 53;  // keep the buttons clear of the icon
    // The window is at least 222 wide; a wider label sets the width as its right edge plus the
    // margin.
    const int windowWidth = std::max(MinWidth, m_lblMsg->x() + m_lblMsg->width() + Margin);
    int bottom = PlaceButtons(btnText, rowTop, windowWidth);

    if (showDontAsk) {
        m_chkDontAsk->setChecked(false);
        m_chkDontAsk->adjustSize();
        m_chkDontAsk->move(Margin * 2, bottom + Gap);
        m_chkDontAsk->show();
        bottom = m_chkDontAsk->geometry().bottom();
    } else {
        m_chkDontAsk->hide();
    }
    setFixedHeight(bottom + BottomSpace);

    // The clamped number is written back through the reference, and it indexes the 1-based
    // buttons.
    defaultBtn = DialogLogic::ClampDefaultButton(defaultBtn, static_cast<int>(m_btnAction.size()));
    if (!m_btnAction.isEmpty()) {
        QPushButton* def = m_btnAction[defaultBtn - 1];
        def->setDefault(true);
        def->setFocus();
    }
    // Centred over the owner first; FitToScreen may still shift it to stay on screen.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    FitToScreen(this);
    exec();
    return {g_lBtnClicked, g_bDontAsk};
}

void frmMsgBox::ShowIcon(int msgIcon)
{
    if (msgIcon < 1 || msgIcon > 4) {
        m_picIcon->clear();
        m_picIcon->hide();
        return;
    }
    const QIcon icon = style()->standardIcon(IconOf(msgIcon), nullptr, this);
    m_picIcon->setPixmap(icon.pixmap(32, 32));
    m_picIcon->setGeometry(IconLeft, IconTop, 32, 32);
    m_picIcon->show();
    if (msgIcon != 4)
        QApplication::beep();  // the question icon comes without a sound
}

int frmMsgBox::PlaceMessage(const QString& prompt, int msgIcon)
{
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lblMsg->setText(text);
    // With an icon, the label starts at 52, right of the 32-pixel icon at 9.
    const int left = (msgIcon >= 1 && msgIcon <= 4) ? 52 : Margin;
    const QFontMetrics metrics(m_lblMsg->font());
    QSize size = metrics.size(0, text);
    // For example, on a 1280-pixel screen the limit is 960. With an icon the label may be 960 - 64
    // = 896 wide. Longer text wraps to 896, and its height comes from heightForWidth.
    const int maxLabelWidth = ScreenWidth(this) * 3 / 4 - (left + Margin);
    if (left + size.width() + Margin > ScreenWidth(this) * 3 / 4) {
        // Too wide for the screen: wrap the words.
        m_lblMsg->setWordWrap(true);
        size = QSize(maxLabelWidth, m_lblMsg->heightForWidth(maxLabelWidth));
    } else {
        m_lblMsg->setWordWrap(false);
    }
    m_lblMsg->setGeometry(left, LabelTop, size.width(), size.height());
    return m_lblMsg->geometry().bottom();
}

int frmMsgBox::PlaceButtons(const QStringList& btnText, int top, int windowWidth)
{
    // Only the buttons of this showing stay in the list.
    qDeleteAll(m_btnAction);
    m_btnAction.clear();
    QVector<int> widths;
    const QFontMetrics metrics(font());
    for (int i = 0; i < btnText.size(); ++i) {
        auto* button = new QPushButton(btnText[i], this);
        button->setObjectName(QStringLiteral("btnAction%1").arg(i));
        // Return presses the button that has the focus: a user who tabs to "No" and presses Return
        // answers No, whatever the default is.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, i] {
            g_lBtnClicked = i + 1;
            g_bDontAsk = m_chkDontAsk->isVisible() && m_chkDontAsk->isChecked();
            accept();
        });
        // Each button is as wide as its text plus three W's, but never under 65.
        widths.append(std::max(65, metrics.horizontalAdvance(btnText[i] + QStringLiteral("WWW"))));
        m_btnAction.append(button);
    }
    const int screen = ScreenWidth(this);
    // The row width limit grows with the window. For example, on a 1280 screen a 222-wide window
    // is under 320, so rows may be up to 320 wide.
    const double factor = windowWidth < screen / 4 ? 0.25 : (windowWidth < screen / 2 ? 0.5 : 0.75);
    const DialogLogic::ButtonLayout layout =
        DialogLogic::LayoutButtons(widths, Margin, Gap, DialogLogic::RoundHalfEven(screen * factor), windowWidth);
    // All buttons share the first one's hinted height, or 25 when there are none.
    const int height = m_btnAction.isEmpty() ? 25 : m_btnAction.first()->sizeHint().height();
    int bottom = top;
    for (int i = 0; i < m_btnAction.size(); ++i) {
        const int y = top + layout.buttons[i].row * (height + Gap);
        m_btnAction[i]->setGeometry(layout.buttons[i].left, y, widths[i], height);
        m_btnAction[i]->show();
        bottom = y + height;
    }
    // Labels without an icon start at the margin and are centred too; a label beside an icon stays
    // at 52.
    setFixedWidth(layout.width);
    // A wrapped message is centred again in the final width.
    if (m_lblMsg->wordWrap() || m_lblMsg->x() == Margin)
        m_lblMsg->move((layout.width - m_lblMsg->width()) / 2, m_lblMsg->y());
    return bottom;
}
