// Downloads 1,000 codes from the local fake provider through the real download loop and reports
// the time taken and the TCP connections the provider saw. Target: <= 5 s and one connection.
#include "download/DownloadLoop.h"
#include "download/HttpFetch.h"
#include "download/RequestUrls.h"
#include "messages/RunView.h"
#include "state/AppState.h"
#include "support/QuietView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int Codes = 1000;

QByteArray Fetch(const QString& url)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}
}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QProcess server;
    server.start(QStringLiteral(FAKEPROVIDER_BINARY), {QStringLiteral("--quota"), QString::number(Codes * 2)});
    if (!server.waitForStarted() || !server.waitForReadyRead(5000))
        return 1;
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(server.readLine().trimmed());
    qputenv("PRICEGLEANER_ENDPOINT_TIINGO", base.toUtf8());

    QTemporaryDir dir;
    AppState state;
    state.source = Source::Tiingo;
    state.bHist = true;
    state.bList = true;
    state.sTiingoAPIkey = QStringLiteral("fake-key");
    state.strTempPad = dir.path() + u'/';
    state.strOpslagPad = dir.path() + QStringLiteral("/out/");
    for (int i = 0; i < Codes; ++i)
        state.cboFondsItems.append(QStringLiteral("C%1,Company %1").arg(i, 4, 10, QLatin1Char('0')));
    state.strAlleCodes = state.cboFondsItems.join(QStringLiteral("\r\n"));
    RequestTemplates templates = MakeUrlTemplates(state);
    FillDatePlaceholders(templates, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31"));
    const RunRequests requests = BuildUrlList(state, templates);

    QuietView view;
    HttpSession session;
    QElapsedTimer clock;
    clock.start();
    const DownloadResult download = GetHistKoersen(state, view, session, requests);
    const qint64 ms = clock.elapsed();

    // The stats request comes over a connection of its own, which the provider counts too.
    const QJsonObject stats = QJsonDocument::fromJson(Fetch(base + QStringLiteral("/_fake/stats"))).object();
    const int connections = stats.value(QStringLiteral("connections")).toInt() - 1;
    const qint64 bytes = QFileInfo(download.file.path).size();
    std::printf("%d codes in %lld ms (%.2f ms per code), %d requests over %d connection(s), download file %lld bytes\n",
                Codes, static_cast<long long>(ms), static_cast<double>(ms) / Codes,
                stats.value(QStringLiteral("requests")).toInt(), connections, static_cast<long long>(bytes));
    server.kill();
    server.waitForFinished();
    return state.sMissingQuotes.isEmpty() ? 0 : 1;
}
