/*
 * Checks how failures are written to the error log, announced to the user and offered for mailing,
 * and exercises the helpers that mask secrets, neutralise control characters, open links and help
 * pages, rotate the log at startup and lay out dialog text and buttons. Most tests build a
 * Handling, which points an AppState at folders in a fresh TestHome, installs its ErrorHandler as
 * the error sink and removes it again on destruction, so HandleError and ErrorScope::fail reach
 * that handler. The notices, questions and opened URLs are read back from ScriptedDialogs and
 * RecordingShell, and queued answers script the user's replies. NoBrowser temporarily installs a
 * shell that refuses every URL, so the fallback texts can be checked.
 */
#include "errorlog/ErrorHandler.h"
#include "files/DiskRW.h"
#include "help/HelpPages.h"
#include "messages/DialogLogic.h"
#include "messages/ErrorScope.h"
#include "messages/HeadlessDialogs.h"
#include "messages/SecretMasking.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <string_view>

namespace {
// A program state with its folders in a fresh home and an installed handler.
struct Handling {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    // Declared after state because members are built in declaration order and the handler is given
    // the state when it is built; it is also destroyed before that state.
    ErrorHandler handler{state};

    Handling()
    {
        // Texts are applied before anything can fail, because notices and the mail question are
        // looked up in the state's texts.
        ApplyLanguageTexts(state, QStringLiteral("English"));
        state.strTaal = QStringLiteral("English");
        state.sDocumentsFolder = home.path(QStringLiteral("Documents/"));
        state.sSettingsPath = home.path(QStringLiteral("config/settings.ini"));
        state.strHTMLHelpFilePath = home.path(QStringLiteral("program/help/English/"));
        // This string is copied into every log entry as it stands, which is why
        // errorEntryLineByLine expects it verbatim, with its double blank.
        state.sWindowsVersion = QStringLiteral("Test OS 1,  Reg.Vers: 6.1");
        // An empty .keep file is written so the Documents folder is already in place when the
        // first entry is logged; unwritableLogIsSaidOnce reuses this same file as a path that is
        // not a folder.
        home.write(QStringLiteral("Documents/.keep"), {});
        // Installed last, once the state is complete; the destructor uninstalls it, so that no
        // later test reaches a handler that no longer exists.
        installErrorSink(&handler);
    }
    ~Handling() { installErrorSink(nullptr); }
    // Reads the log as UTF-8 from the state's Documents folder; a missing file gives an empty
    // text.
    QString log() const { return QString::fromUtf8(home.read(QStringLiteral("Documents/PricegleanerError.log"))); }
};

// A desktop without a browser: nothing can be opened.
class NoBrowser : public Shell {
public:
    // Replaces the installed shell for this object's lifetime and clears it again on destruction,
    // so it must not outlive the test that creates it.
    NoBrowser() { installShell(this); }
    ~NoBrowser() override { installShell(nullptr); }
    bool openUrl(const QUrl&) override { return false; }
};
}  // namespace

// QTest runs the private slots in the order they are declared, and it calls each name_data slot to
// fill the rows for the slot of the same name.
class tst_Messages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorEntryLineByLine();
    void historicEntryAndAppending();
    void mailQuestion_data();
    void mailQuestion();
    void unopenedLinkIsNamed_data();
    void unopenedLinkIsNamed();
    void oneNoticePerKindAndRun();
    void unwritableLogIsSaidOnce();
    void headlessNeverOffersMail();
    void maskingSecrets_data();
    void maskingSecrets();
    void maskingKeys_data();
    void maskingKeys();
    void controlCharacters_data();
    void controlCharacters();
    void rotationAtStartup();
    void help();
    void splitMessage_data();
    void splitMessage();
    void buttonRows();
    void defaultButtonClamp();
};

// A Today list download from Tiingo with three codes and a settings file holding three secrets is
// failed once with a type mismatch, and the entry is compared line by line.
void tst_Messages::errorEntryLineByLine()
{
    Handling h;
    h.state.bVandaag = true;
    h.state.bList = true;
    h.state.source = Source::Tiingo;
    h.state.aCodes = QStringList{QStringLiteral("A,a"), QStringLiteral("B,b"), QStringLiteral("C,c")};
    h.home.write(QStringLiteral("config/settings.ini"),
                 "Taal=English\r\nTiingo API key=0123456789abcdef0123\r\nEODHD API key=short\r\nPassword=pw\r\n");

    ErrorScope err(QStringLiteral("MainBas.CheckDownloadList"));
    // The step number appears in the entry with a sign slot: 50 is written "iPos =  50" with two
    // blanks, while -3 in the next test is written "iPos = -3".
    err.step(50);
    // fail must report false here; the entry it writes is the point of the test.
    QVERIFY(!err.fail(AppError::TypeMismatch()));

    // Splitting on CR LF turns the two final line ends into the two trailing empty strings of the
    // expected list.
    const QStringList lines = h.log().split(QStringLiteral("\r\n"));
    const QStringList expected{
        QString(40, u'='),
        QLocale::system().toString(Clock::today(), QLocale::LongFormat),
        QStringLiteral("Sub-procedure: MainBas.CheckDownloadList"),
        QStringLiteral("Error: 13; Type mismatch"),
        QStringLiteral("iPos =  50"),
        QStringLiteral("--- ---"),
        QStringLiteral("pricegleaner  release: 4.2.2 "),
        QStringLiteral("Test OS 1,  Reg.Vers: 6.1"),
        QStringLiteral("--- ---"),
        QStringLiteral("Today=1"),
        QStringLiteral("Historic=0"),
        QStringLiteral("--- ---"),
        QStringLiteral("Downloading complete list with  3 items."),
        QStringLiteral("Source = Tiingo"),
        QStringLiteral("--- ---"),
        QStringLiteral("Command line = False"),
        QString(),
        QStringLiteral("= = = = = = = S = E = T = T = I = N = G = S = = = = = = ="),
        QStringLiteral("Taal=English"),
        QStringLiteral("Tiingo API key=********"),
        QStringLiteral("EODHD API key=********"),
        QStringLiteral("Password=********"),
        QString(),  // the settings file's last line end
        QString(),  // the line end the log adds after every entry
    };
    // Each secret becomes exactly eight asterisks whatever its length: the 20-character Tiingo key
    // and the five-character "short" are masked alike, while "Taal=English" stays.
    QCOMPARE(lines, expected);
    QCOMPARE(h.dialogs.notifications, QStringList{ErrorWrittenText(h.state)});
}

// Two failures in a row from a historic single-fund command-line run, checking the history fields
// of an entry and that a second entry is appended after the first.
void tst_Messages::historicEntryAndAppending()
{
    Handling h;
    h.state.bHist = true;
    h.state.sYearStart = QStringLiteral("2024");
    h.state.sMonthStart = QStringLiteral("01");
    h.state.sDayStart = QStringLiteral("02");
    h.state.sYearEnd = QStringLiteral("2024");
    h.state.sMonthEnd = QStringLiteral("01");
    h.state.sDayEnd = QStringLiteral("31");
    h.state.sFund = QStringLiteral("MSFT,MICROSOFT");
    h.state.bCmdLine = true;
    // The extra text holds a URL whose token value must reach the log masked.
    HandleError(AppError::PathAccess(), QStringLiteral("DownloadBas.GetHist"), -3,
                QStringLiteral("url=https://api.example/x?symbol=A&token=SECRETSECRET"));
    HandleError(AppError::DiskFull(), QStringLiteral("DiskRWBas.WriteFileToDisk"), 30);

    const QString log = h.log();
    QVERIFY(log.contains(QStringLiteral("\r\niPos = -3\r\nurl=https://api.example/x?symbol=A&token=********\r\n")));
    // The start and end dates are assembled from the separate year, month and day strings, for
    // example 2024, 01 and 02 giving 2024-01-02.
    QVERIFY(log.contains(QStringLiteral("\r\nStart=2024-01-02\r\nEnd =2024-01-31\r\n")));
    // No source is set in this test, so the entry says "unknown".
    QVERIFY(log.contains(QStringLiteral("\r\nDownloading one fund: MSFT,MICROSOFT\r\nSource=unknown\r\n")));
    QVERIFY(log.contains(QStringLiteral("\r\nCommand line = True\r\n")));
    QVERIFY(!log.contains(QStringLiteral("SECRETSECRET")));
    // Nothing is overwritten: both entries, in order, and no settings text (there is no file).
    QCOMPARE(log.count(QString(40, u'=')), 2);
    QVERIFY(log.indexOf(QStringLiteral("DownloadBas.GetHist")) < log.indexOf(QStringLiteral("DiskRWBas")));
    // With no settings file, the settings banner is followed directly by an empty line.
    QVERIFY(log.contains(QStringLiteral("= = = = = = = S = E = T = T = I = N = G = S = = = = = = =\r\n\r\n")));
}

// answer is the value the scripted dialog returns: the row names show 1 as Yes, 2 as No and 0 as
// closing the box; subject is empty where no mail must be opened.
void tst_Messages::mailQuestion_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("subject");
    QTest::newRow("No sends nothing") << QStringLiteral("English") << 2 << QString();
    QTest::newRow("closing the box sends nothing") << QStringLiteral("English") << 0 << QString();
    QTest::newRow("Yes, English") << QStringLiteral("English") << 1 << QStringLiteral("Error in Pricegleaner 4.2.2");
    QTest::newRow("Yes, Dutch") << QStringLiteral("Nederlands") << 1
                                << QStringLiteral("Foutmelding in Pricegleaner 4.2.2");
}

// Every answer is preceded by exactly one mail question; only Yes opens a mailto URL, whose
// subject depends on the language and whose body carries the log entry.
void tst_Messages::mailQuestion()
{
    QFETCH(QString, taal);
    QFETCH(int, answer);
    QFETCH(QString, subject);
    Handling h;
    h.state.strTaal = taal;
    ApplyLanguageTexts(h.state, taal);
    // The answer is queued before the error is handled, since the question is asked during
    // HandleError.
    h.dialogs.answers.enqueue({answer, false});
    HandleError(AppError::OutOfRange(), QStringLiteral("frmPricegleaner.CleanUpErrorLog"), 10);

    QCOMPARE(h.dialogs.questions, QStringList{h.state.text(TextId::MailError)});
    if (subject.isEmpty()) {
        QVERIFY(h.shell.opened.isEmpty());
        return;
    }
    QCOMPARE(h.shell.opened.size(), 1);
    const QUrl mail = h.shell.opened.first();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    // FullyDecoded undoes the percent-encoding, so the CR LF and blanks in the body compare as
    // plain text.
    const QString query = mail.query(QUrl::FullyDecoded);
    QVERIFY2(query.startsWith(QStringLiteral("&subject=") + subject + QStringLiteral("&body=")), qPrintable(query));
    QVERIFY(query.contains(QStringLiteral("Sub-procedure: frmPricegleaner.CleanUpErrorLog\r\n")));
}

// Thirty codes failing the same way: thirty entries, but one notice and one mail question in the
// run; another kind of failure is told, and so is the same kind in the next run. The notice names
// the log that is there.
void tst_Messages::oneNoticePerKindAndRun()
{
    // BeginErrorRun starts a fresh run, so no notices from earlier runs count against this one.
    Handling h;
    BeginErrorRun();
    const AppError refused(-2147012867, QStringLiteral("Connection refused"));
    for (int i = 0; i < 30; ++i)
        HandleError(refused, QStringLiteral("DownloadBas.GetHist"), 30);
    // Every failure is still logged; only the notice and the question are limited.
    QCOMPARE(h.log().count(QStringLiteral("Error: -2147012867; Connection refused")), 30);
    QCOMPARE(h.dialogs.notifications.size(), 1);
    QCOMPARE(h.dialogs.questions.size(), 1);
    QVERIFY2(h.dialogs.notifications.first().contains(QStringLiteral("(PricegleanerError.log)")),
             qPrintable(h.dialogs.notifications.first()));

    // A different error code is a different kind, so it brings its own notice even in the same
    // run.
    HandleError(AppError(-2147012894, QStringLiteral("timed out")), QStringLiteral("DownloadBas.GetHist"), 30);
    QCOMPARE(h.dialogs.notifications.size(), 2);
    // After a new run starts, the kind already seen is announced again, and each of the three
    // notices came with a mail question.
    BeginErrorRun();
    HandleError(refused, QStringLiteral("DownloadBas.GetHist"), 30);
    QCOMPARE(h.dialogs.notifications.size(), 3);
    QCOMPARE(h.dialogs.questions.size(), 3);
}

void tst_Messages::unwritableLogIsSaidOnce()
{
    // Runs the same failure twice against a log path that cannot be created, expecting one
    // combined notice and no mail question.
    Handling h;
    // The documents "folder" is a file: the log cannot be written. The user hears so once, with
    // the error and why the log failed, and no mail is offered for an entry that is nowhere.
    h.state.sDocumentsFolder = h.home.path(QStringLiteral("Documents/.keep/"));
    for (int i = 0; i < 2; ++i)
        HandleError(AppError::PathAccess(QStringLiteral("gone")), QStringLiteral("DiskRWBas.ReadFileFromDisk"), 20);
    QCOMPARE(h.dialogs.notifications.size(), 1);
    const QString notice = h.dialogs.notifications.first();
    QVERIFY2(notice.startsWith(QStringLiteral("The error log ") + h.state.sDocumentsFolder
                               + QStringLiteral("PricegleanerError.log cannot be written (")),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("Not a directory")), qPrintable(notice));
    // The notice carries the entry itself, since the log cannot hold it.
    QVERIFY2(notice.contains(QStringLiteral("Sub-procedure: DiskRWBas.ReadFileFromDisk\r\nError: 75; Path/File "
                                            "access error (gone)\r\niPos =  20")),
             qPrintable(notice));
    QVERIFY(h.dialogs.questions.isEmpty());
}

// Builds its objects without ScriptedDialogs, so the dialogs reached through dialogs() are not
// interactive, which the test checks before failing.
void tst_Messages::headlessNeverOffersMail()
{
    TestHome home;
    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    state.sDocumentsFolder = home.path(QStringLiteral("Documents/"));
    home.write(QStringLiteral("Documents/.keep"), {});
    RecordingShell shell;
    ErrorHandler handler(state);
    installErrorSink(&handler);
    QVERIFY(!dialogs().interactive());
    HandleError(AppError::PathAccess(), QStringLiteral("Test.Headless"), 10);
    // The sink is removed before the checks, so a failing check does not leave a handler installed
    // that points at this function's locals.
    installErrorSink(nullptr);
    QVERIFY(home.read(QStringLiteral("Documents/PricegleanerError.log")).contains("Test.Headless"));
    // The entry is logged as usual, but no mail is opened without a user to answer.
    QVERIFY(shell.opened.isEmpty());
}

// Rows for RemoveApiKeys: values of API key and Password settings are masked under any line
// ending, empty values stay empty, and other settings such as Username are kept.
void tst_Messages::maskingSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("40-character key") << QStringLiteral("Tiingo API Key=0123456789012345678901234567890123456789\r\n")
                                      << QStringLiteral("Tiingo API Key=********\r\n");
    QTest::newRow("empty value stays") << QStringLiteral("Tiingo API Key=\r\nTaal=English\r\n")
                                       << QStringLiteral("Tiingo API Key=\r\nTaal=English\r\n");
    QTest::newRow("LF-only file, last line without end")
        << QStringLiteral("Market Stack API key=abcdefghijkl\nPassword=secret")
        << QStringLiteral("Market Stack API key=********\nPassword=********");
    QTest::newRow("CR-only line ends")
        << QStringLiteral("Taal=English\rTiingo API Key=tiingokey\rEODHD API Key=eodkey\rPassword=pw\r")
        << QStringLiteral("Taal=English\rTiingo API Key=********\rEODHD API Key=********\rPassword=********\r");
    QTest::newRow("LF CR and mixed ends")
        << QStringLiteral("Taal=English\n\rTiingo API Key=k1\r\r\nPassword=pw\n")
        << QStringLiteral("Taal=English\n\rTiingo API Key=********\r\r\nPassword=********\n");
    // With no line ends, the mask runs from the first key's value to the end of the text, so the
    // later Password and EODHD settings disappear into the asterisks.
    QTest::newRow("one long line") << QStringLiteral(
        "[Settings] Taal=English Tiingo API Key=k1 Password=pw EODHD API Key=k2")
                                   << QStringLiteral("[Settings] Taal=English Tiingo API Key=********");
    QTest::newRow("other lines untouched") << QStringLiteral("Alpha Vantage Rate Limit=25\r\nUsername=me\r\n")
                                           << QStringLiteral("Alpha Vantage Rate Limit=25\r\nUsername=me\r\n");
}

void tst_Messages::maskingSecrets()
{
    QFETCH(QString, text);
    QTEST(RemoveApiKeys(text), "masked");
    // MaskUrlSecrets masks the apikey and api_token query values up to the next ampersand and
    // leaves other parameters such as symbol alone.
    QCOMPARE(MaskUrlSecrets(QStringLiteral("Error transferring https://h/q?apikey=K1&symbol=X&api_token=K2 - x")),
             QStringLiteral("Error transferring https://h/q?apikey=********&symbol=X&api_token=******** - x"));
}

// Rows for MaskKeys: the known key values are found raw, percent-encoded in upper or lower hex,
// with a blank as plus or as %20, fully encoded, and as encoded UTF-8 bytes.
void tst_Messages::maskingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // The rows are given as UTF-16 literals so the non-ASCII key can be written directly.
    auto row = [](const char* name, const char16_t* text, const char16_t* masked) {
        QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(masked);
    };
    // The Tiingo key is "K3y&S3cr3t#P4rt+W1th Bl4nk", the EODHD key "s\u00E9cret".
    row("as it is", u"key K3y&S3cr3t#P4rt+W1th Bl4nk here", u"key ******** here");
    row("as the program sends it", u"/q?token=K3y%26S3cr3t%23P4rt%2BW1th%20Bl4nk&x=1", u"/q?token=********&x=1");
    row("lower-case hex, blank as plus", u"K3y%26S3cr3t%23P4rt%2bW1th+Bl4nk.", u"********.");
    row("as Qt's error texts show it", u"Error transferring http://h/q?token=K3y%26S3cr3t%23P4rt%2BW1th Bl4nk - x",
        u"Error transferring http://h/q?token=******** - x");
    row("every character encoded", u"%4B%33%79%26%53%33%63%72%33%74%23%50%34%72%74%2B%57%31%74%68%20%42%6C%34%6E%6B",
        u"********");
    row("beyond ASCII, in its UTF-8 bytes", u"s%C3%A9cret and s\u00E9cret", u"******** and ********");
    // A secret not held in the state is still masked when it is an apikey parameter.
    row("another URL's secret", u"/q?apikey=other&x=1", u"/q?apikey=********&x=1");
    // Only the whole key is masked: this prefix of the Tiingo key stays as it is.
    row("a near miss stays", u"K3y&S3cr3t#P4rt+W1th", u"K3y&S3cr3t#P4rt+W1th");
}

// A key is masked whole wherever it stands, in any encoding a URL or an error text gives it.
void tst_Messages::maskingKeys()
{
    // Only the two keys set here are known to MaskKeys in this test.
    QFETCH(QString, text);
    AppState state;
    state.sTiingoAPIkey = QStringLiteral("K3y&S3cr3t#P4rt+W1th Bl4nk");
    state.sEodHdAPIkey = QString::fromUtf16(u"s\u00E9cret");
    QTEST(MaskKeys(state, text), "masked");
}

// Rows whose control characters, C0, DEL and C1 alike, become U+FFFD, while tab, CR and LF are
// kept in shown text.
void tst_Messages::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");  // in a notice or the error log, its lines kept
    QTest::addColumn<QString>("line");   // on one line (standard error)
    // Views, so that a NUL is part of the text.
    auto row = [](const char* name, std::u16string_view text, std::u16string_view shown, std::u16string_view line) {
        QTest::newRow(name) << QStringView(text).toString() << QStringView(shown).toString()
                            << QStringView(line).toString();
    };
    using namespace std::string_view_literals;
    row("escape sequences and bell", u"a\u001b[2J\u001b]0;title\u0007b"sv, u"a\uFFFD[2J\uFFFD]0;title\uFFFDb"sv,
        u"a\uFFFD[2J\uFFFD]0;title\uFFFDb"sv);
    row("NUL, DEL and C1", u"x\u0000\u007f\u009b1A\u0085y"sv, u"x\uFFFD\uFFFD\uFFFD1A\uFFFDy"sv,
        u"x\uFFFD\uFFFD\uFFFD1A\uFFFDy"sv);
    // On one line, the run CR LF tab and the lone CR each become a single blank, giving "one two
    // three"; the vertical tab becomes U+FFFD in both forms.
    row("tab and line ends", u"one\r\n\ttwo\rthree\u000bfour"sv, u"one\r\n\ttwo\rthree\uFFFDfour"sv,
        u"one two three\uFFFDfour"sv);
    row("plain text", u"Connection refused"sv, u"Connection refused"sv, u"Connection refused"sv);
}

// A server's text reaches a notice, the error log and standard error with its control characters
// replaced: shown, never obeyed by a terminal.
void tst_Messages::controlCharacters()
{
    // The same text passes through a notice, OneLine and a log entry, and each must carry the
    // expected replacement.
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Handling h;
    ShowNotification(text);
    QCOMPARE(h.dialogs.notifications.value(0), shown);
    QTEST(OneLine(text), "line");
    HandleError(AppError(1, text), QStringLiteral("Test.Control"), 10);
    const QString log = h.log();
    QVERIFY2(log.contains(QStringLiteral("Error: 1; ") + shown), qPrintable(log));
    // Beyond the entry's own text, the whole log must hold no control character other than tab, CR
    // and LF; a failure prints the offending code in hex.
    for (const QChar c : log)
        QVERIFY2(c == u'\t' || c == u'\r' || c == u'\n' || !(c < u' ' || (c >= u'\x7f' && c <= u'\x9f')),
                 qPrintable(QString::number(c.unicode(), 16)));
}

// Startup rotation: an existing old copy survives when there is no current log; otherwise the
// current log replaces the old copy and a log with the misnamed file name is deleted.
void tst_Messages::rotationAtStartup()
{
    Handling h;
    h.home.write(QStringLiteral("Documents/PricegleanerError-Old.log"), "older");
    CleanUpErrorLog(h.state);  // no log: the old copy stays as it is
    QCOMPARE(h.home.read(QStringLiteral("Documents/PricegleanerError-Old.log")), QByteArray("older"));

    h.home.write(QStringLiteral("Documents/PricegleanerError.log"), "last run");
    h.home.write(QStringLiteral("Documents/ErrorPricegleaner.log"), "misnamed");
    CleanUpErrorLog(h.state);
    QCOMPARE(h.home.read(QStringLiteral("Documents/PricegleanerError-Old.log")), QByteArray("last run"));
    QVERIFY(!QFile::exists(h.home.path(QStringLiteral("Documents/PricegleanerError.log"))));
    QVERIFY(!QFile::exists(h.home.path(QStringLiteral("Documents/ErrorPricegleaner.log"))));
}

// ShowHelp returns 1 when a page was opened and 0 otherwise; page number 100 is looked up as
// 100.html in the language's help folder.
void tst_Messages::help()
{
    Handling h;
    // Page 10 has no file, so the user gets the help-not-found notice and nothing is opened.
    QCOMPARE(ShowHelp(h.state, 10), 0);
    QCOMPARE(h.dialogs.notifications, QStringList{h.state.text(TextId::HelpFileNotFound)});
    QVERIFY(h.shell.opened.isEmpty());

    h.home.write(QStringLiteral("program/help/English/100.html"), "<html></html>");
    QCOMPARE(ShowHelp(h.state, 100), 1);
    QCOMPARE(h.shell.opened.value(0),
             QUrl::fromLocalFile(h.home.path(QStringLiteral("program/help/English/100.html"))));

    // No browser takes the page: the user is told where it is.
    h.dialogs.notifications.clear();
    NoBrowser none;
    // The page exists but cannot be opened, so the notice names its path on the last line.
    QCOMPARE(ShowHelp(h.state, 100), 0);
    const QString page = h.home.path(QStringLiteral("program/help/English/100.html"));
    QCOMPARE(h.dialogs.notifications, QStringList{HelpNotOpenedText(QStringLiteral("English"), page)});
    QVERIFY(h.dialogs.notifications.value(0).endsWith(QStringLiteral("\r\n") + page));
}

// The fallback notice is in the given language and names where the target is: for a mailto URL
// only the address, not the body, and for a local folder its path.
void tst_Messages::unopenedLinkIsNamed_data()
{
    QTest::addColumn<QString>("taal");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("named");
    QTest::newRow("website") << QStringLiteral("English") << QUrl(QStringLiteral("https://www.tiingo.com"))
                             << QStringLiteral("No program on this computer could open this. You find it here:\r\n"
                                               "https://www.tiingo.com");
    QTest::newRow("mail: the address, not the body")
        << QStringLiteral("Nederlands") << QUrl(QStringLiteral("mailto:support@example.com?body=Hallo%0D%0Aerror"))
        << QStringLiteral("Geen programma op deze computer kon dit openen. U vindt het hier:\r\nsupport@example.com");
    QTest::newRow("folder") << QStringLiteral("English") << QUrl::fromLocalFile(QStringLiteral("/home/u/Documents/"))
                            << QStringLiteral("No program on this computer could open this. You find it here:\r\n"
                                              "/home/u/Documents/");
}

// OpenOrTell returns true and stays silent when the shell opens the URL, and returns false with
// one notice when it does not.
void tst_Messages::unopenedLinkIsNamed()
{
    QFETCH(QString, taal);
    QFETCH(QUrl, url);
    Handling h;
    QVERIFY(OpenOrTell(taal, url));
    QCOMPARE(h.shell.opened, QList<QUrl>{url});
    QVERIFY(h.dialogs.notifications.isEmpty());

    const NoBrowser none;
    QVERIFY(!OpenOrTell(taal, url));
    QTEST(h.dialogs.notifications.value(0), "named");
}

void tst_Messages::splitMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("split");
    // 40 characters, the first blank at or after position 20 is at position 23
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuv wxyzabcdefghijklm");
    QCOMPARE(forty.size(), 40);
    QTest::newRow("blank after the middle") << forty << forty.left(23) + QStringLiteral("\r\n") + forty.mid(23);
    // The only blank comes before the middle, so the break goes in front of the whole message.
    QTest::newRow("no blank from the middle on") << QStringLiteral("a bcdefghij") << QStringLiteral("\r\na bcdefghij");
    QTest::newRow("one character") << QStringLiteral("x") << QStringLiteral("\r\nx");
}

void tst_Messages::splitMessage()
{
    QFETCH(QString, message);
    QTEST(DialogLogic::SplitMessage(message), "split");
}

// LayoutButtons is given widths, 12 and 8 and the limits 300 and 222; the expected values show 12
// as the margin at each end and 8 as the gap between buttons.
void tst_Messages::buttonRows()
{
    // Five wide buttons in a narrow limit wrap; every row is centred in the final width.
    const QVector<int> widths{120, 120, 120, 120, 120};
    const DialogLogic::ButtonLayout layout = DialogLogic::LayoutButtons(widths, 12, 8, 300, 222);
    // Two buttons need 12 + 120 + 8 + 120 + 12 = 272, within 300, while three would need 400, so
    // five buttons fill rows of 2, 2 and 1.
    QCOMPARE(layout.rowCount, 3);
    QCOMPARE(layout.width, 12 + 120 + 8 + 120 + 12);
    QCOMPARE(layout.buttons[0].row, 0);
    QCOMPARE(layout.buttons[2].row, 1);
    QCOMPARE(layout.buttons[4].row, 2);
    QCOMPARE(layout.buttons[0].left, 12);
    QCOMPARE(layout.buttons[1].left, 12 + 128);
    // The lone last button is centred in the final width: (272 - 120) / 2 = 76.
    QCOMPARE(layout.buttons[4].left, (layout.width - 120) / 2);

    // Two 60-wide buttons need only 152, so the width is raised to the 222 minimum and the
    // 128-wide row is centred at (222 - 128) / 2 = 47.
    const DialogLogic::ButtonLayout one = DialogLogic::LayoutButtons({60, 60}, 12, 8, 1000, 222);
    QCOMPARE(one.rowCount, 1);
    QCOMPARE(one.width, 222);
    QCOMPARE(one.buttons[0].left, (222 - 128) / 2);
}

void tst_Messages::defaultButtonClamp()
{
    // A default button above the count is clamped to the count and one below 1 to 1; values in
    // range are kept.
    QCOMPARE(DialogLogic::ClampDefaultButton(4, 2), 2);
    QCOMPARE(DialogLogic::ClampDefaultButton(0, 2), 1);
    QCOMPARE(DialogLogic::ClampDefaultButton(-3, 3), 1);
    QCOMPARE(DialogLogic::ClampDefaultButton(2, 3), 2);
    QCOMPARE(DialogLogic::StandardButtonCaptions(3),
             (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
    // Code 9 gives a single Ok caption.
    QCOMPARE(DialogLogic::StandardButtonCaptions(9), QStringList{QStringLiteral("Ok")});
}

// Creates a QCoreApplication without a GUI and runs every test slot; the moc include below is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Messages)
#include "tst_messages.moc"
