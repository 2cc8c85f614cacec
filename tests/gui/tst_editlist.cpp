#include "FakeProvider.h"

#include "gui/frmEditList.h"
#include "gui/frmPricegleaner.h"
#include "gui/frmSearchResults.h"
#include "lists/ListFiles.h"
#include "state/AppState.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

namespace {
const QString ListFolder = QStringLiteral("data/Pricegleaner/");

// Answers the next file dialog with `path` typed into its file-name box.
void AnswerFileDialog(const QString& path, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [path, triesLeft] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
        } else if (triesLeft > 0) {
            AnswerFileDialog(path, triesLeft - 1);
        } else {
            qFatal("no file dialog was shown");
        }
    });
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The box's text field holds its current text uncut.
bool ShowsWhole(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    if (field.width() >= box->fontMetrics().horizontalAdvance(box->currentText()))
        return true;
    qWarning("\"%s\" in a field %d wide", qPrintable(box->currentText()), field.width());
    return false;
}

// Chooses entry `text` in a selector with the keyboard, as the user does.
void Choose(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

struct Session {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    std::unique_ptr<frmPricegleaner> window;

    void start()
    {
        home.write(QStringLiteral("program/help/English/30.html"), "<p>lists</p>");
        home.write(QStringLiteral("program/help/English/90.html"), "<p>search</p>");
        window = std::make_unique<frmPricegleaner>(state, home.folders);
        window->settingsWindowOpener = [](bool) {};
        QVERIFY(window->Form_Load());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QByteArray list(const QString& name) const { return home.read(ListFolder + name); }
};
}  // namespace

class tst_EditList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartShowsTheDefaultList();
    void editingEntries();
    void managingLists();
    void searchingTickers();
};

void tst_EditList::firstStartShowsTheDefaultList()
{
    Session s;
    s.start();
    QCOMPARE(Items(s.window->cboDownloadList), QStringList{ShownListName(ListFile::DefaultName)});
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("US Dow Jones Ind. Av. 30"));
    QVERIFY(ShowsWhole(s.window->cboDownloadList));
    QCOMPARE(s.window->cboFonds->count(), 30);
    QCOMPARE(s.window->cboFonds->currentText(), QStringLiteral("AAPL,Apple Inc"));
    // The welcome is all a first start shows: no notice about the list, no help page.
    QCOMPARE(s.dialogs.notifications, QStringList{s.state.text(TextId::WelcomeInWindow)});
    QVERIFY(s.shell.opened.isEmpty());
    QCOMPARE(s.list(ListFile::DefaultName).count("\r\n"), 30);
}

void tst_EditList::editingEntries()
{
    Session s;
    s.home.write(ListFolder + QStringLiteral("Main List.csv"), "PG,Procter\r\nKO,Coca-Cola\r\n");
    s.home.write(ListFolder + QStringLiteral("Other List.csv"), "X,Ex\r\n");
    s.start();
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Main"));
    QCOMPARE(Items(s.window->cboFonds), (QStringList{QStringLiteral("KO,Coca-Cola"), QStringLiteral("PG,Procter")}));

    QVERIFY(s.window->cmdEditList->isEnabled());
    s.window->cmdEditList->click();
    auto* editor = s.window->findChild<frmEditList*>();
    QVERIFY(editor && editor->isVisible() && !editor->isModal());
    QCOMPARE(editor->windowTitle(), s.state.text(TextId::EditListTitle));
    QVERIFY(editor->framSearchTicker->isEnabled() && !editor->cmdSearch->isEnabled());
    QVERIFY(!editor->txtNewName->isVisible());
    QCOMPARE(editor->cboDownloadList->currentText(), QStringLiteral("Main"));
    QCOMPARE(editor->cboLijstInhoud->count(), 2);
    QCOMPARE(editor->txtCode->text() + u'|' + editor->txtNaam->text(), QStringLiteral("KO|Coca-Cola"));

    // Typed commas and semicolons become points; the entry is written and the main window follows.
    editor->txtCode->clear();
    editor->txtNaam->clear();
    QTest::keyClicks(editor->txtCode, QStringLiteral("BRK,B"));
    QTest::keyClicks(editor->txtNaam, QStringLiteral("Berkshire;Hathaway"));
    const qsizetype told = s.dialogs.notifications.size();
    QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Main List.csv")),
             QByteArray("PG,Procter\r\nKO,Coca-Cola\r\nBRK.B,Berkshire.Hathaway\r\n"));
    // The selection shows what was added; no box has to be clicked away.
    QCOMPARE(editor->cboLijstInhoud->currentText(), QStringLiteral("BRK.B,Berkshire.Hathaway"));
    QCOMPARE(s.window->cboFonds->count(), 3);
    QCOMPARE(s.dialogs.notifications.size(), told);

    // A pasted comma stops the add.
    editor->txtCode->setText(QStringLiteral("A,B"));
    QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(), s.state.text(TextId::CommaInCode));
    QCOMPARE(s.window->cboFonds->count(), 3);

    // Change and delete work on the chosen entry.
    Choose(editor->cboLijstInhoud, QStringLiteral("PG,Procter"));
    QCOMPARE(editor->txtCode->text(), QStringLiteral("PG"));
    editor->txtNaam->setText(QStringLiteral("Procter & Gamble"));
    QTest::mouseClick(editor->cmdChange, Qt::LeftButton);
    Choose(editor->cboLijstInhoud, QStringLiteral("KO,Coca-Cola"));
    QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Main List.csv")),
             QByteArray("PG,Procter & Gamble\r\nBRK.B,Berkshire.Hathaway\r\n"));
    QCOMPARE(Items(s.window->cboFonds),
             (QStringList{QStringLiteral("BRK.B,Berkshire.Hathaway"), QStringLiteral("PG,Procter & Gamble")}));

    // Enter in the code or name box adds the entry, or changes the chosen one with that code; the
    // editor stays open with what was typed in the list.
    editor->txtCode->setText(QStringLiteral("MSFT"));
    editor->txtNaam->setText(QStringLiteral("Microsoft"));
    QTest::keyClick(editor->txtNaam, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->cboLijstInhoud->currentText(), QStringLiteral("MSFT,Microsoft"));
    editor->txtNaam->setText(QStringLiteral("Microsoft Corp"));
    QTest::keyClick(editor->txtCode, Qt::Key_Enter);
    QVERIFY(editor->isVisible());
    QCOMPARE(s.list(QStringLiteral("Main List.csv")),
             QByteArray("PG,Procter & Gamble\r\nBRK.B,Berkshire.Hathaway\r\nMSFT,Microsoft Corp\r\n"));

    // Without a key to search with, the search frame asks for a source in its title; typing is
    // not interrupted, and Enter in the search box neither searches nor closes the editor.
    QCOMPARE(editor->framSearchTicker->title(), s.state.text(TextId::ChooseSearchSource));
    const qsizetype beforeSearch = s.dialogs.notifications.size();
    QTest::keyClicks(editor->txtSearchField, QStringLiteral("apple"));
    QTest::keyClick(editor->txtSearchField, Qt::Key_Return);
    QVERIFY(editor->isVisible() && !editor->searchResults());
    QCOMPARE(editor->txtSearchField->text(), QStringLiteral("apple"));
    QCOMPARE(s.dialogs.notifications.size(), beforeSearch);

    // Editing another list leaves the main window's list and tickers alone.
    Choose(editor->cboDownloadList, QStringLiteral("Other"));
    QCOMPARE(editor->cboLijstInhoud->currentText(), QStringLiteral("X,Ex"));
    editor->txtCode->setText(QStringLiteral("Y"));
    QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Other List.csv")), QByteArray("X,Ex\r\nY,Ex\r\n"));
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Main"));
    QCOMPARE(s.window->cboFonds->count(), 3);

    // A file of codes: refused with the line named, then a good one appended.
    s.home.write(QStringLiteral("bad.csv"), "A,1\r\nB,2\r\nC 3\r\n");
    s.home.write(QStringLiteral("good.txt"), "C,3\nD,4\n");
    AnswerFileDialog(s.home.path(QStringLiteral("bad.csv")));
    QTest::mouseClick(editor->cmdAddFile, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(),
             QStringLiteral("A comma is missing on line 3. The file has not been added."));
    AnswerFileDialog(s.home.path(QStringLiteral("good.txt")));
    QTest::mouseClick(editor->cmdAddFile, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Other List.csv")), QByteArray("X,Ex\r\nY,Ex\r\nC,3\r\nD,4\r\n"));
    QCOMPARE(editor->cboLijstInhoud->count(), 4);

    // A new code and Enter beside the name shown with the selected entry: that name is not taken
    // over; the name box is emptied for the new code's own name, and Enter there adds the entry.
    const qsizetype toldBefore = s.dialogs.notifications.size();
    editor->txtCode->clear();
    QTest::keyClicks(editor->txtCode, QStringLiteral("KO"));
    QCOMPARE(editor->txtNaam->text(), QStringLiteral("3"));
    QTest::keyClick(editor->txtCode, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->txtNaam->text().isEmpty() && editor->focusWidget() == editor->txtNaam);
    QCOMPARE(s.list(QStringLiteral("Other List.csv")), QByteArray("X,Ex\r\nY,Ex\r\nC,3\r\nD,4\r\n"));
    QTest::keyClicks(editor->txtNaam, QStringLiteral("Coca-Cola"));
    QTest::keyClick(editor->txtNaam, Qt::Key_Return);
    QCOMPARE(s.list(QStringLiteral("Other List.csv")), QByteArray("X,Ex\r\nY,Ex\r\nC,3\r\nD,4\r\nKO,Coca-Cola\r\n"));
    QCOMPARE(editor->cboLijstInhoud->currentText(), QStringLiteral("KO,Coca-Cola"));
    QCOMPARE(s.dialogs.notifications.size(), toldBefore);

    // F1 opens the editor's help; Escape closes it, and the next opening starts afresh.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    const qsizetype opened = s.shell.opened.size();
    QTest::keyClick(editor, Qt::Key_F1);
    QCOMPARE(s.shell.opened.size(), opened + 1);
    QVERIFY(s.shell.opened.last().toLocalFile().endsWith(QStringLiteral("/help/English/30.html")));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(s.window->findChild<frmEditList*>() == nullptr);
    auto* again = s.window->OpenEditList();
    QCOMPARE(again->cboDownloadList->currentText(), QStringLiteral("Main"));
}

void tst_EditList::managingLists()
{
    Session s;
    s.home.write(ListFolder + QStringLiteral("Main List.csv"), "M,1\r\n");
    s.home.write(ListFolder + QStringLiteral("Other List.csv"), "O,1\r\n");
    s.start();
    frmEditList* editor = s.window->OpenEditList();

    // A new list chosen as "Tech.csv" is created as "Tech List.csv" and offered by both windows.
    AnswerFileDialog(s.home.path(ListFolder + QStringLiteral("Tech.csv")));
    QTest::mouseClick(editor->cmdStartNewFile, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Tech List.csv")), QByteArray("\r\n"));
    QCOMPARE(editor->cboDownloadList->currentText(), QStringLiteral("Tech"));
    QCOMPARE(editor->cboLijstInhoud->count(), 0);
    // The new list starts with empty boxes, not with the entry of the list before it.
    QVERIFY(editor->txtCode->text().isEmpty() && editor->txtNaam->text().isEmpty());
    QCOMPARE(Items(s.window->cboDownloadList),
             (QStringList{QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("Tech")}));
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Main"));

    // Renaming the main window's list: a typed "/" never arrives; both selectors follow the name.
    Choose(editor->cboDownloadList, QStringLiteral("Main"));
    QTest::mouseClick(editor->chkChangeName, Qt::LeftButton);
    QVERIFY(editor->txtNewName->isVisible() && editor->cmdChangeName->isVisible());
    QTest::keyClicks(editor->txtNewName, QStringLiteral("../Co/re"));
    QCOMPARE(editor->txtNewName->text(), QStringLiteral("..Core"));
    editor->txtNewName->setText(QStringLiteral("Core"));
    QCOMPARE(editor->lblNewNameRes->text(), QStringLiteral("Core List.csv"));
    QTest::mouseClick(editor->cmdChangeName, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Core List.csv")), QByteArray("M,1\r\n"));
    QVERIFY(!editor->chkChangeName->isChecked() && !editor->txtNewName->isVisible());
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Core"));
    QCOMPARE(editor->cboDownloadList->currentText(), QStringLiteral("Core"));

    // A name taken: said so, nothing renamed, the box keeps the name to correct.
    QTest::mouseClick(editor->chkChangeName, Qt::LeftButton);
    editor->txtNewName->setText(QStringLiteral("Other"));
    QTest::mouseClick(editor->cmdChangeName, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(), QStringLiteral("A download list with this name already exists."));
    QCOMPARE(s.list(QStringLiteral("Core List.csv")), QByteArray("M,1\r\n"));
    QCOMPARE(editor->txtNewName->text(), QStringLiteral("Other"));
    // Enter in the name box renames, as the button does; the editor stays open.
    editor->txtNewName->setText(QStringLiteral("Kern"));
    QTest::keyClick(editor->txtNewName, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QCOMPARE(s.list(QStringLiteral("Kern List.csv")), QByteArray("M,1\r\n"));
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Kern"));

    // Deleting a list asks first, naming it and its entries; the default, No, keeps it.
    Choose(editor->cboDownloadList, QStringLiteral("Other"));
    QTest::mouseClick(editor->cmdDeleteList, Qt::LeftButton);
    QCOMPARE(s.dialogs.questions.last(), QStringLiteral("Delete the list \"Other\" with its 1 entries?"));
    QVERIFY(QFile::exists(s.home.path(ListFolder + QStringLiteral("Other List.csv"))));

    // Yes: gone from both, the main window keeps its own.
    s.dialogs.answers.enqueue({1, false});
    QTest::mouseClick(editor->cmdDeleteList, Qt::LeftButton);
    QVERIFY(!QFile::exists(s.home.path(ListFolder + QStringLiteral("Other List.csv"))));
    QCOMPARE(Items(editor->cboDownloadList), (QStringList{QStringLiteral("Kern"), QStringLiteral("Tech")}));
    QCOMPARE(editor->cboDownloadList->currentText(), QStringLiteral("Tech"));
    QCOMPARE(Items(s.window->cboDownloadList), Items(editor->cboDownloadList));
    QCOMPARE(s.window->cboDownloadList->currentText(), QStringLiteral("Kern"));
    QCOMPARE(Items(s.window->cboFonds), QStringList{QStringLiteral("M,1")});

    // Folder button: the list folder, handed to the file manager.
    QTest::mouseClick(editor->cmdOpenDLfolder, Qt::LeftButton);
    QVERIFY(!s.shell.opened.isEmpty());
    QCOMPARE(QDir(s.shell.opened.last().toLocalFile()), QDir(s.home.path(ListFolder)));
}

// The search from the editor against the fake provider: results of two sources listed one below
// the other, one taken into the boxes and added, "Nothing found", a limit told, the window's keys.
void tst_EditList::searchingTickers()
{
    FakeProvider provider(QStringLiteral(PG_SHARED_SAMPLES));
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(provider.start());
    for (const char* name :
         {"PRICEGLEANER_ENDPOINT_TIINGO", "PRICEGLEANER_ENDPOINT_ALPHAVANTAGE", "PRICEGLEANER_ENDPOINT_EODHD"})
        qputenv(name, base);
    Session s;
    s.home.write(ListFolder + QStringLiteral("Main List.csv"), "KO,Coca-Cola\r\n");
    s.start();
    s.state.sTiingoAPIkey = s.state.sAvAPIkey = s.state.sEodHdAPIkey = QStringLiteral("fake-key");
    frmEditList* editor = s.window->OpenEditList();
    const qsizetype shown = s.dialogs.notifications.size();

    // The first source with a key is chosen, and the frame's title names the source chosen;
    // typing is never interrupted.
    QVERIFY(editor->optSearchTiingo->isChecked());
    QCOMPARE(editor->framSearchTicker->title(), QStringLiteral("Search for ticker using Tiingo"));
    QTest::keyClicks(editor->txtSearchField, QStringLiteral("apple"));
    QCOMPARE(editor->txtSearchField->text(), QStringLiteral("apple"));
    QVERIFY(editor->cmdSearch->isEnabled() && !editor->chkBonds->isVisible());
    QTest::mouseClick(editor->optSearchEodHd, Qt::LeftButton);
    QVERIFY(editor->cmdSearch->isEnabled() && editor->chkBonds->isVisible());
    QCOMPARE(editor->cmdSearch->toolTip(), QStringLiteral("Search with EODHD"));
    QCOMPARE(editor->framSearchTicker->title(), QStringLiteral("Search for ticker using EODHD"));
    QCOMPARE(s.dialogs.notifications.size(), shown);
    // Enter in the search box searches; the editor stays open with its text.
    QTest::keyClick(editor->txtSearchField, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->txtSearchField->text(), QStringLiteral("apple"));
    frmSearchResults* results = editor->searchResults();
    QVERIFY(results && results->isVisible() && !results->isModal());
    QCOMPARE(results->windowTitle(), s.state.text(TextId::SearchResultsTitle));
    QCOMPARE(results->cboSearchResults->count(), 7);
    QCOMPARE(results->cboSearchResults->item(0)->text(), QStringLiteral("AAPL.US,Apple Inc"));
    const int tall = results->cboSearchResults->height();

    // A second search adds its results below; two results make the list lower.
    QTest::mouseClick(editor->optSearchTiingo, Qt::LeftButton);
    QVERIFY(!editor->chkBonds->isVisible());
    editor->txtSearchField->setText(QStringLiteral("AAPL"));
    QTest::mouseClick(editor->cmdSearch, Qt::LeftButton);
    QCOMPARE(editor->searchResults(), results);
    QCOMPARE(results->cboSearchResults->count(), 9);
    QCOMPARE(results->cboSearchResults->item(8)->text(), QStringLiteral("AAPL,Apple Inc"));
    QVERIFY(results->cboSearchResults->height() < tall);

    // Nothing selected: said so, the window stays; F1 opens the search's help.
    QTest::mouseClick(results->cmdAddTicker, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(), s.state.text(TextId::NothingSelected));
    QVERIFY(results->isVisible());
    results->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results));
    QTest::keyClick(results, Qt::Key_F1);
    QVERIFY(s.shell.opened.last().toLocalFile().endsWith(QStringLiteral("/help/English/90.html")));

    // Taking a result (Enter in the results does as the button) fills the boxes and closes the
    // window; Add puts it in the list.
    results->cboSearchResults->setCurrentRow(0);
    QTest::keyClick(results->cboSearchResults, Qt::Key_Return);
    QTRY_VERIFY(!editor->searchResults());
    QCOMPARE(editor->txtCode->text() + u'|' + editor->txtNaam->text(), QStringLiteral("AAPL.US|Apple Inc"));
    QTest::mouseClick(editor->cmdAdd, Qt::LeftButton);
    QCOMPARE(s.list(QStringLiteral("Main List.csv")), QByteArray("KO,Coca-Cola\r\nAAPL.US,Apple Inc\r\n"));

    // Nothing found cannot be taken; Escape closes the window.
    QTest::mouseClick(editor->optSearchAlphaVantage, Qt::LeftButton);
    editor->txtSearchField->setText(QStringLiteral("zzz"));
    QTest::mouseClick(editor->cmdSearch, Qt::LeftButton);
    results = editor->searchResults();
    QVERIFY(results);
    QCOMPARE(results->cboSearchResults->count(), 1);
    results->cboSearchResults->setCurrentRow(0);
    QTest::mouseClick(results->cmdAddTicker, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(), s.state.text(TextId::NotPossibleWithItem));
    QTRY_VERIFY(!editor->searchResults());
    QTest::mouseClick(editor->cmdSearch, Qt::LeftButton);
    results = editor->searchResults();
    results->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results));
    QTest::keyClick(results->cboSearchResults, Qt::Key_Escape);
    QTRY_VERIFY(!editor->searchResults());

    // A limit: the provider's reason, no results window, and the editor goes on.
    provider.setFault(QStringLiteral("LIMIT"), QStringLiteral("ratelimit"));
    editor->txtSearchField->setText(QStringLiteral("limit"));
    QTest::mouseClick(editor->cmdSearch, Qt::LeftButton);
    QCOMPARE(s.dialogs.notifications.last(), s.state.text(TextId::RateLimitReached));
    QVERIFY(!editor->searchResults() && editor->cmdSearch->isEnabled());
}

QTEST_MAIN(tst_EditList)
#include "tst_editlist.moc"
