// What the program's HTTP stack alone costs for the whole job: the requests of the yardstick, one
// after the other over Qt Network, as the program sends them, with every answer appended to one
// file as the program's download file takes it (unbuffered, as it arrives). Nothing is converted
// or written besides. Beside the yardstick, it shows how much of the program's time is the
// network layer the program is built on.
//   bench_e2e_qtfetch PORT TARGETS FILE
// TARGETS holds one "CODE TARGET" a line, TARGET being the request ("/path?query").
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_e2e_qtfetch PORT TARGETS FILE\n");
        return 2;
    }
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::fromLocal8Bit(argv[1]);
    QFile targets(QString::fromLocal8Bit(argv[2]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!targets.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "bench_e2e_qtfetch: cannot open the targets or the answers' file\n");
        return 2;
    }
    QNetworkAccessManager manager;
    bool written = true;
    while (!targets.atEnd()) {
        const QByteArray line = targets.readLine().trimmed();
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(base + QString::fromLatin1(line.sliced(space + 1))))));
        // The program's read buffer, so that the network thread hands over answers alike.
        reply->setReadBufferSize(qint64(4) << 20);
        const auto take = [&] {
            const QByteArray bytes = reply->readAll();
            written = written && out.write(bytes) == bytes.size();
        };
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        take();
        if (reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "bench_e2e_qtfetch: %s failed\n", line.constData());
            return 1;
        }
    }
    return written ? 0 : 1;
}
