#include "gui/WindowParts.h"

#include "help/HelpPages.h"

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

namespace {
// Texts set before the first show leave stale size hints behind in plain container widgets.
void RefreshSizeHints(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>())
        child->updateGeometry();
}
}  // namespace

void SizeToContents(QWidget* window)
{
    RefreshSizeHints(window);
    window->resize(window->sizeHint());
}

void KeepContentsWhole(QWidget* window)
{
    RefreshSizeHints(window);
    const QSize wanted = window->sizeHint();
    window->setMinimumSize(wanted);
    window->resize(window->isVisible() ? window->size().expandedTo(wanted) : wanted);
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

QRect FrameInside(const QRect& frame, const QRect& area)
{
    const QSize size = frame.size().boundedTo(area.size());
    return QRect(QPoint(std::clamp(frame.left(), area.left(), area.right() + 1 - size.width()),
                        std::clamp(frame.top(), area.top(), area.bottom() + 1 - size.height())),
                 size);
}

namespace {
void FitNow(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // The window manager's frame is known once the window exists; until then it counts as none.
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QRect outer = window->geometry().marginsAdded(frame);
    const QRect fitted = FrameInside(outer, screen->availableGeometry());
    // The minimum size may keep the window larger than the area: its top-left corner stays in it.
    window->resize(fitted.marginsRemoved(frame).size());
    window->move(fitted.topLeft());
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

// Places its window's frame when the window is first exposed, which is after the window manager
// has put its frame around it.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget* window, const QPoint& frameTopLeft) : QObject(window), m_window(window), m_point(frameTopLeft)
    {
        setObjectName(QStringLiteral("FramePlacer"));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window && event->type() == QEvent::Show && handle) {
            handle->installEventFilter(this);
        } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed() && !m_placed) {
            m_placed = true;
            m_window->move(m_point);
            FitNow(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    QPoint m_point;
    bool m_placed = false;
};
}  // namespace

void PlaceFrameAt(QWidget* window, const QPoint& frameTopLeft)
{
    delete window->findChild<QObject*>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
    window->move(frameTopLeft);
    if (!window->isVisible())
        new FramePlacer(window, frameTopLeft);
    FitToScreen(window);
}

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
