#include "gui/WindowParts.h"

#include "errorlog/ErrorHandler.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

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

void CentreOverOwner(QWidget* window)
{
    if (const QWidget* owner = window->parentWidget()) {
        const QRect area = owner->frameGeometry();
        window->move(area.left() + (area.width() - window->frameGeometry().width()) / 2,
                     area.top() + (area.height() - window->frameGeometry().height()) / 2);
    }
}
