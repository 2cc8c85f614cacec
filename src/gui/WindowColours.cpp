#include "gui/WindowColours.h"

#include <QPalette>
#include <QProgressBar>
#include <QWidget>

namespace {
bool KeepsOwnColour(const QString& name)
{
    static const char* const prefixes[] = {"cbo", "Lab", "txt", "NoG", "pcG", "lst", "MyP"};
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

void Colour(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, CommonBackground);
    palette.setColor(QPalette::Button, CommonBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}  // namespace

void ColourWindow(QWidget* window)
{
    Colour(window);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (!KeepsOwnColour(child->objectName()))
            Colour(child);
    }
}

void ColourProgressBar(QProgressBar* bar)
{
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: rgb(216,228,248); border: 1px solid #8fa8d8; }"
                                      "QProgressBar::chunk { background: rgb(0,102,255); }"));
}
