#pragma once

#include "state/RunOutcome.h"
#include "state/Sources.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class FakeProvider;

// A download of latest quotes at the fake provider (its endpoint already set for the source), as
// the download tests run it: what to ask, and what the run left.
struct LatestRun {
    Source source = Source::MarketStack;
    QStringList entries;  // "code,name"
    QStringList faults;   // "CODE=KIND", set at the provider for this run alone
    QString key = QStringLiteral("fake-key");
    int atOnce = 1;
    int stopAfterMs = -1;     // Stop is pressed this long after the start; -1: never
    int codesPerRequest = 0;  // 0: as the source's requests are built
};

struct LatestRunResult {
    QByteArray file;  // the download file
    QString missingQuotes;
    QList<MissingCode> missing;
    int codes = 0;
    int requests = 0;  // that reached the provider
    int counted = 0;   // valid answers the program counted, for a source it counts them of
    bool stopped = false;
    qint64 elapsedMs = 0;
    QStringList activities;
    QList<int> progress;
    QStringList tempFiles;  // in the temporary folder once the run is over

    qsizetype missingWith(const QString& reason) const;
};

LatestRunResult RunLatest(FakeProvider& provider, const LatestRun& run);

// A fake provider serving the samples, with `source`'s endpoint pointed at it and the clock at the
// evening of 2024-02-01; null when it could not listen.
std::unique_ptr<FakeProvider> StartProviderFor(Source source);
