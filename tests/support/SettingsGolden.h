#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The settings files users already have were written byte for byte like the fixtures in
// tests/data/settings/; "{home}" in a fixture stands for the test's home folder. When a written
// file differs, its bytes are left beside the test as "<fixture>.actual" to compare by hand.
inline QByteArray SettingsGolden(const QString& name, const QString& home)
{
    QFile file(QStringLiteral(PG_TEST_DATA "/settings/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing fixture ") + name.toUtf8();
    return file.readAll().replace("{home}", home.toUtf8());
}

inline bool MatchesSettingsGolden(const QByteArray& written, const QString& name, const QString& home)
{
    if (written == SettingsGolden(name, home))
        return true;
    QFile actual(QDir::current().filePath(name + QStringLiteral(".actual")));
    if (actual.open(QIODevice::WriteOnly))
        actual.write(QByteArray(written).replace(home.toUtf8(), "{home}"));
    return false;
}
