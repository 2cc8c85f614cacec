#include "state/AppState.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QFile>
#include <QTest>

// Texts are looked up by name: a bare number in place of a TextId does not compile.
template <typename Id>
concept LooksUpText = requires(const AppState& state, Id id)
{
    state.text(id);
};
static_assert(LooksUpText<TextId>);
static_assert(!LooksUpText<int>);

class tst_Texts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablesMatchTheTextTables();
    void languageChoice_data();
    void languageChoice();
    void defaultLanguage_data();
    void defaultLanguage();
    void namedStrings();
    void commandLineHelp();
};

void tst_Texts::tablesMatchTheTextTables()
{
    for (const QString& taal : {QStringLiteral("English"), QStringLiteral("Nederlands")}) {
        const QStringList table = TextTable(taal);
        // 344 texts (the program's own after the first 293) and the two empty elements after the
        // closing CR LF CR LF
        QCOMPARE(table.size(), 346);
        QVERIFY(table[344].isEmpty() && table[345].isEmpty());
        QVERIFY(table[297].endsWith(u' '));  // the key prompt: the typing follows it
        QVERIFY(table[292].size() > 10);
        for (int i : {5, 36, 37, 76, 98, 101, 226, 262, 283, 284}) {
            const QString& text = table[i];
            QVERIFY2(text.startsWith(u' ') || text.endsWith(u' '), qPrintable(QString::number(i)));
        }
        QVERIFY(!LoadTexts(taal).contains(u'\u27e8'));  // every placeholder filled
    }
    const QStringList en = TextTable(QStringLiteral("English"));
    const QStringList nl = TextTable(QStringLiteral("Nederlands"));
    QCOMPARE(en[5], QStringLiteral(" &Download "));
    QCOMPARE(en[37], QStringLiteral(" seconds."));
    QCOMPARE(en[98], QStringLiteral("(Credits remaining: "));
    QCOMPARE(nl[3], QStringLiteral("&Historische koersen"));
    QCOMPARE(nl[192], QStringLiteral("tot maximaal \u00e9\u00e9n jaar terug."));
    QCOMPARE(nl[259], QStringLiteral("x deze sessie)"));
    QCOMPARE(en[174], QStringLiteral("Get your free API key at https://www.alphavantage.co/support/#api-key"));
    QCOMPARE(en[196], QStringLiteral("Please fill in your secret token (sk_)."));
}

void tst_Texts::languageChoice_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QString>("text1");
    QTest::newRow("Nederlands") << QStringLiteral("Nederlands") << QStringLiteral("&Individueel fonds");
    QTest::newRow("lower case is English") << QStringLiteral("nederlands") << QStringLiteral("&One fund");
    QTest::newRow("anything else") << QStringLiteral("Deutsch") << QStringLiteral("&One fund");
}

void tst_Texts::languageChoice()
{
    QFETCH(QString, taal);
    QTEST(TextTable(taal).value(1), "text1");
}

void tst_Texts::defaultLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("taal");
    QTest::newRow("nl_NL") << QStringLiteral("nl_NL") << QStringLiteral("Nederlands");
    QTest::newRow("nl_BE") << QStringLiteral("nl_BE") << QStringLiteral("Nederlands");
    QTest::newRow("nl_SR") << QStringLiteral("nl_SR") << QStringLiteral("English");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("English");
    QTest::newRow("fr_BE") << QStringLiteral("fr_BE") << QStringLiteral("English");
}

void tst_Texts::defaultLanguage()
{
    QFETCH(QString, locale);
    QTEST(DefaultLanguage(QLocale(locale)), "taal");
}

void tst_Texts::namedStrings()
{
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("Nederlands"));
    QCOMPARE(state.text(TextId::Yes), QStringLiteral("Ja"));
    QCOMPARE(state.text(TextId::QuotaUsed), QStringLiteral("(Gebruikt: "));
    // The notice names the log that is written, not the old name in the table.
    QCOMPARE(ErrorWrittenText(state),
             QStringLiteral("Een foutmelding (PricegleanerError.log) is in 'Mijn Documenten' geschreven."));
    // Once the documents folder is known, the notice names it, whenever the texts were applied.
    state.sDocumentsFolder = QStringLiteral("/home/ann/Documents/");
    QCOMPARE(ErrorWrittenText(state),
             QStringLiteral("Een foutmelding (PricegleanerError.log) is in /home/ann/Documents geschreven."));
    ApplyLanguageTexts(state, QStringLiteral("English"));
    QCOMPARE(ErrorWrittenText(state),
             QStringLiteral("An error message (PricegleanerError.log) has been written in /home/ann/Documents."));
    state.bLogsOnDesktop = true;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    QCOMPARE(ErrorWrittenText(state),
             QStringLiteral("An error message (PricegleanerError.log) has been written on the desktop."));
    QCOMPARE(state.text(TextId::Seconds), QStringLiteral(" seconds."));
}

void tst_Texts::commandLineHelp()
{
    QVERIFY(
        CommandLineHelp(QStringLiteral("English")).endsWith(QStringLiteral("\r\navailable lists (with parameter):")));
    QVERIFY(CommandLineHelp(QStringLiteral("Nederlands")).contains(QStringLiteral("download \u00e9\u00e9n fonds")));
    for (const char* parameter :
         {"/src,", "/lst,", "/fnd,", "/td", "/yst", "/date1,", "/date2,", "/conn,", "/mkl", "/?"})
        QVERIFY(CommandLineHelp(QStringLiteral("Nederlands")).contains(QLatin1String(parameter)));
}

QTEST_GUILESS_MAIN(tst_Texts)
#include "tst_texts.moc"
