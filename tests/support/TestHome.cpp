#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TestHome::TestHome()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary folder");
    folders.programFolder = path(QStringLiteral("program"));
    folders.appData = path(QStringLiteral("config"));
    folders.commonAppData = path(QStringLiteral("data"));
    folders.documents = path(QStringLiteral("Documents"));
    folders.desktop = path(QStringLiteral("Desktop"));
    folders.temp = path(QStringLiteral("tmp"));
    folders.programFiles = path(QStringLiteral("opt"));
    for (const QString& folder : {folders.programFolder, folders.temp, folders.programFiles})
        QDir().mkpath(folder);
}

QString TestHome::path(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + relative;
}

void TestHome::write(const QString& relative, const QByteArray& bytes) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file));
    f.write(bytes);
}

QByteArray TestHome::read(const QString& relative) const
{
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
