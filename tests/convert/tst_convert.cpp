#include <QTest>
class TestConvert : public QObject {
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
