// The fake data provider for end-to-end tests and the offline demo.
//
//   fakeprovider [--port N] [--key KEY] [--quota N] [--samples FOLDER] [--fault CODE=KIND]...
//                [--av-plan PERMINUTE,PERDAY,WINDOWMS] [--generate-days DAYS] [--delay SECONDS]
//
// Prints the port it listens on (127.0.0.1) on a line of its own, then serves until killed.
#include "FakeProvider.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Reads the options, sets up the provider, and only then starts listening.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("The API key accepted for every source."),
                                 QStringLiteral("KEY"), QStringLiteral("fake-key"));
    const QCommandLineOption quota(QStringLiteral("quota"), QStringLiteral("Requests allowed per source."),
                                   QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("Folder of sample answers."),
                                     QStringLiteral("FOLDER"), QStringLiteral(FAKEPROVIDER_SAMPLES));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Make CODE fail with KIND."),
                                   QStringLiteral("CODE=KIND"));
    const QCommandLineOption avPlan(QStringLiteral("av-plan"),
                                    QStringLiteral("Alpha Vantage's free plan: requests per window, per day, window."),
                                    QStringLiteral("PERMINUTE,PERDAY,WINDOWMS"));
    const QCommandLineOption generate(QStringLiteral("generate-days"),
                                      QStringLiteral("Generated Tiingo daily answers of DAYS days for any code."),
                                      QStringLiteral("DAYS"), QStringLiteral("0"));
    const QCommandLineOption delay(
        QStringLiteral("delay"), QStringLiteral("Every answer after SECONDS (a decimal number), answers side by side."),
        QStringLiteral("SECONDS"), QStringLiteral("0"));
    parser.addOptions({port, key, quota, samples, fault, avPlan, generate, delay});
    parser.process(app);

    FakeProvider provider(parser.value(samples));
    provider.setKey(parser.value(key));
    provider.setQuota(parser.value(quota).toInt());
    for (const QString& spec : parser.values(fault))
        provider.setFault(spec.section(u'=', 0, 0), spec.section(u'=', 1));
    if (parser.isSet(avPlan)) {
        // Missing fields read as 0 and a missing window as 60000: "5,25" gives 5, 25, 60000, but
        // "5,25," gives a window of 0 because the third field is present but empty.
        const QStringList plan = parser.value(avPlan).split(u',');
        provider.setAvPlan(plan.value(0).toInt(), plan.value(1).toInt(),
                           plan.value(2, QStringLiteral("60000")).toInt());
    }
    provider.setGeneratedDays(parser.value(generate).toInt());
    // Seconds become whole milliseconds: "0.4" gives 400, and text that is not a number gives 0.
    provider.setDelay(qRound(parser.value(delay).toDouble() * 1000));
    const quint16 listening = provider.start(static_cast<quint16>(parser.value(port).toUInt()));
    if (listening == 0) {
        std::fprintf(stderr, "fakeprovider: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    // The port goes out alone on its line and is flushed at once, because the tests read it
    // through a pipe with readLine while the server keeps running.
    std::printf("%u\n", static_cast<unsigned>(listening));
    std::fflush(stdout);
    return app.exec();
}
