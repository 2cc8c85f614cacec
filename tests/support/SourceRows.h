#pragma once

#include "state/Sources.h"

#include <QTest>

// A test's data table of one row per source, named by its command-line word: the column "source".
inline void AddSourceRows()
{
    QTest::addColumn<Source>("source");
    for (const SourceRecord& record : Sources())
        QTest::newRow(record.commandLineName) << record.source;
}
