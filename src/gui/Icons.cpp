#include "gui/Icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QPixmap Canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Blue outline on a pale fill, the style of the link pictures.
void OutlineStyle(QPainter& p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 102, 255), size / 14.0));
    p.setBrush(QColor(230, 240, 255));
}

QPixmap Badge(int size, const QColor& colour, bool tick)
{
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QRectF r(1, 1, size - 2, size - 2);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double s = size;
    if (tick) {
        QPainterPath path;
        path.moveTo(0.28 * s, 0.52 * s);
        path.lineTo(0.44 * s, 0.68 * s);
        path.lineTo(0.72 * s, 0.34 * s);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(0.33 * s, 0.33 * s), QPointF(0.67 * s, 0.67 * s));
        p.drawLine(QPointF(0.67 * s, 0.33 * s), QPointF(0.33 * s, 0.67 * s));
    }
    return pixmap;
}
}  // namespace

namespace Icons {
QPixmap Connected(int size)
{
    return Badge(size, QColor(0, 150, 70), true);
}

QPixmap Disconnected(int size)
{
    return Badge(size, QColor(200, 40, 40), false);
}

QPixmap Web(int size)
{
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    OutlineStyle(p, size);
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.3, 1.5, size * 0.4, size - 3));
    p.drawLine(QPointF(1.5, size / 2.0), QPointF(size - 1.5, size / 2.0));
    p.drawLine(QPointF(size / 2.0, 1.5), QPointF(size / 2.0, size - 1.5));
    return pixmap;
}

QPixmap Mail(int size)
{
    QPixmap pixmap = Canvas(size);
    QPainter p(&pixmap);
    OutlineStyle(p, size);
    const QRectF r(1.5, size * 0.2, size - 3, size * 0.6);
    p.drawRect(r);
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + size * 0.05));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + size * 0.05));
    return pixmap;
}
}  // namespace Icons

QIcon Icons::Program()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/pricegleaner-%1.png").arg(size), QSize(size, size));
    return icon;
}
