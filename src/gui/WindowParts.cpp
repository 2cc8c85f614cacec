#include "gui/WindowParts.h"

#include "errorlog/ErrorHandler.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

HelpAndClose AddHelpAndClose(QDialog* window, const AppState& state, int context, const char* frameName,
                             QPushButton* extra)
{
    QStyle* style = window->style();
    HelpAndClose parts{
        Named(new QGroupBox, frameName),
        Named(new QPushButton(style->standardIcon(QStyle::SP_DialogHelpButton), QString()), "cmdHelp"),
        Named(new QPushButton(style->standardIcon(QStyle::SP_DialogCloseButton), QString()), "cmdCancel")};
    auto* row = new QHBoxLayout(parts.frame);
    row->addWidget(parts.help);
    row->addStretch(1);
    if (extra)
        row->addWidget(extra);
    row->addWidget(parts.cancel);
    parts.help->setAutoDefault(false);
    parts.cancel->setDefault(true);
    QObject::connect(parts.cancel, &QPushButton::clicked, window, &QDialog::close);
    QObject::connect(parts.help, &QPushButton::clicked, window, [&state, context] { ShowHelp(state, context); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(f1, &QShortcut::activated, parts.help, &QPushButton::click);
    return parts;
}

void SizeToContents(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>())
        child->updateGeometry();
    window->resize(window->sizeHint());
}

void CentreOverOwner(QWidget* window)
{
    if (const QWidget* owner = window->parentWidget()) {
        const QRect area = owner->frameGeometry();
        window->move(area.left() + (area.width() - window->frameGeometry().width()) / 2,
                     area.top() + (area.height() - window->frameGeometry().height()) / 2);
    }
    FitToScreen(window);
}

void KeepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

namespace {
void FitNow(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame is known once the window exists; until then it counts as none.
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    window->resize(
        window->size().boundedTo(area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())));
    const QRect outer = window->geometry().marginsAdded(frame);
    window->move(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                 std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
}

// Fits its window again each time it is shown.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The frame is there once the shown window reaches the screen: just after the show.
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] { FitNow(window); });
        }
        return false;
    }
};
}  // namespace

void FitToScreen(QWidget* window)
{
    const QString keeper = QStringLiteral("ScreenKeeper");
    if (!window->findChild<QObject*>(keeper, Qt::FindDirectChildrenOnly)) {
        auto* filter = new ScreenKeeper(window);
        filter->setObjectName(keeper);
        window->installEventFilter(filter);
    }
    FitNow(window);
}

namespace {
class WholeBodyScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        // QScrollArea caps its hint at a few dozen lines; the body's own size is the wish here,
        // with room for the vertical scroll bar so that a lower window needs no horizontal one.
        const QSize body = widget() ? widget()->sizeHint() : QSize();
        const int f = 2 * frameWidth();
        return body + QSize(f + verticalScrollBar()->sizeHint().width(), f);
    }
};
}  // namespace

QWidget* Scrolling(QWidget* body)
{
    auto* area = new WholeBodyScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(body);
    return area;
}
