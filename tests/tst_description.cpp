/*
 * Tests the description window OpisForm: its frame, font and text, that its memo can never be
 * used, how its modal showing ends and where it appears. A new FormFixture is made before each
 * test and dropped after it. runModal opens the window through one of Form1's actions and runs the
 * test's steps from a zero timer once the window is up. A guard timer then rejects the window if
 * the steps left it open, so a stuck showing cannot hang the run.
 */
#include "FormFixture.h"

#include "Opis.h"
#include "kit/StretchedImage.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

class TestDescription : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_forms = std::make_unique<FormFixture>(); }
    void cleanup() { m_forms.reset(); }

    void window();
    void memoLines();
    void wholeTextShows();
    void memoCannotBeUsed();
    void endingTheModalShowing_data();
    void endingTheModalShowing();
    void firstShowCentredThenKeepsItsPlace();

private:
    // Recreated by init and reset by cleanup, so no test sees the windows another test left
    // behind.
    std::unique_ptr<FormFixture> m_forms;
};

namespace {

// Gives one string per text block, empty blocks included, so memoLines also checks the blank line
// at the end of the text.
QStringList blockTexts(const QPlainTextEdit *memo)
{
    QStringList lines;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    return lines;
}

// Opens the description by `command`, runs `during` once it is up and returns
// whether the modal showing had ended by itself after that.
bool runModal(QAction *command, const std::function<void()> &during)
{
    // A showing that does not end would hang the test: end it after a while.
    QTimer guard;
    // Single-shot, and started only after the steps have run, so the 3000 ms count from the end of
    // the steps and reject the window once at most.
    guard.setSingleShot(true);
    // OpisForm is the connection's context, so the connection ends if the window is destroyed
    // before the guard fires.
    QObject::connect(&guard, &QTimer::timeout, OpisForm, [] { OpisForm->done(QDialog::Rejected); });
    bool endedByItself = false;
    // A QVERIFY failing in this lambda returns only from the lambda, not from runModal; the
    // failure is still recorded for the test.
    QTimer::singleShot(0, OpisForm, [&] {
        QVERIFY(OpisForm->isVisible());
        during();
        // Lets the close caused by a click, key or close() take effect before the visibility is
        // read.
        QCoreApplication::processEvents();
        endedByItself = !OpisForm->isVisible();
        guard.start(3000);
    });
    command->trigger();
    return endedByItself;
}

} // namespace

void TestDescription::window()
{
    // checkSideWindowFrame checks the title, the size 464 × 326 and the close box; a failure
    // inside a helper does not end this function, hence the check on the next line.
    checkSideWindowFrame(OpisForm, QStringLiteral("Description"), QSize(464, 326), SideWindow::CloseBox::Shown);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(OpisForm->Memo1->font().pixelSize(), 16);
    QCOMPARE(OpisForm->OKBtn->text(), QStringLiteral("OK"));
    QVERIFY(OpisForm->OKBtn->isDefault());

    // The text in its frame, OK clear of both, all inside the window.
    OpisForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(OpisForm));
    const QHash<QString, QWidget *> controls = {
        {"Bevel1", OpisForm->Bevel1}, {"Memo1", OpisForm->Memo1}, {"OKBtn", OpisForm->OKBtn}};
    // The lambda maps each name to its widget through the hash; QHash::value gives nullptr for a
    // name not in it.
    checkLaidOut({{"Bevel1", "Memo1", "OKBtn"}, {{"Bevel1", "Memo1"}}},
                 [&](const QString &name) { return controls.value(name); });
    QVERIFY(!QTest::currentTestFailed());
    OpisForm->hide();
}

void TestDescription::memoLines()
{
    // The lines as the memo holds them, with their doubled and trailing spaces and the empty last
    // block.
    const QStringList expected = {
        "Game description:",
        "",
        "To win you must  collect  all stars on the sky, before line ",
        "time leave.",
        "Use the keyboard arrows for move your spacecraft and ",
        "catch stars to sack.",
        "When two sacks are full of stars, you win and hear ",
        "congratulations. ",
        "In option menu you can choice: difficult level, speed, ",
        "shape of  your spacecraft .",
        "If you catch \"smiling face\" your time increase.",
        "Click \"Start\" button to begin new game.",
        "",
    };
    QCOMPARE(blockTexts(OpisForm->Memo1), expected);
}

// A disabled memo cannot be scrolled, so every line must show, each on one row.
void TestDescription::wholeTextShows()
{
    QPlainTextEdit *memo = OpisForm->Memo1;
    OpisForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(OpisForm));
    // The last block is the empty one, so the check uses the block before it, the last line with
    // text; its bottom edge must lie inside the viewport.
    QTextCursor last(memo->document()->lastBlock().previous());
    last.movePosition(QTextCursor::EndOfBlock);
    QVERIFY(memo->cursorRect(last).bottom() < memo->viewport()->height());
    // A block laid out on more than one line has wrapped, which would push text below the
    // unscrollable viewport; the failure names the block's text.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    OpisForm->hide();
}

void TestDescription::memoCannotBeUsed()
{
    QVERIFY(!OpisForm->Memo1->isEnabled());
    QVERIFY(OpisForm->Memo1->isReadOnly());

    // OK holds the focus, also after a Tab: the memo cannot take it.
    runModal(Form1->Pomoc2, [] {
        QVERIFY(becomesActive(OpisForm));
        QCOMPARE(QApplication::focusWidget(), OpisForm->OKBtn);
        QTest::keyClick(OpisForm->OKBtn, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), OpisForm->OKBtn);
        // Clicking OK ends the showing, so runModal returns without waiting for the guard.
        QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
    });
}

void TestDescription::endingTheModalShowing_data()
{
    // command names the Form1 action that opens the window, how picks the way it is ended, result
    // is the expected QDialog result.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << "Pomoc2" << "ok" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "Pomoc2" << "enter" << int(QDialog::Accepted);
    QTest::newRow("close box") << "Pomoc2" << "close" << int(QDialog::Rejected);
    QTest::newRow("context Help, then OK") << "Pomoc3" << "ok" << int(QDialog::Accepted);
}

void TestDescription::endingTheModalShowing()
{
    QFETCH(QString, command);
    QFETCH(QString, how);
    QFETCH(int, result);

    Form1->show();
    QVERIFY(becomesActive(Form1));
    // Counts pictureChanged on Image1; ending the description must not reload that picture, which
    // the count of 0 below checks.
    QSignalSpy skyReloads(Form1->Image1, &StretchedImage::pictureChanged);

    // Any command other than "Pomoc2" picks Pomoc3.
    QAction *action = command == QLatin1String("Pomoc2") ? Form1->Pomoc2 : Form1->Pomoc3;
    const bool ended = runModal(action, [&] {
        QVERIFY(OpisForm->isModal());
        QVERIFY(becomesActive(OpisForm));
        // Escape has no button to press.
        QTest::keyClick(OpisForm->focusWidget(), Qt::Key_Escape);
        // Still open after Escape, so the way chosen by how is what ends it.
        QVERIFY(OpisForm->isVisible());
        if (how == QLatin1String("ok"))
            QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
        else if (how == QLatin1String("enter"))
            QTest::keyClick(OpisForm->focusWidget(), Qt::Key_Return);
        else
            OpisForm->close();
    });
    QVERIFY(ended);
    QCOMPARE(OpisForm->result(), result);

    // The offscreen platform hands the focus back to nothing; do what a window manager does.
    Form1->activateWindow();
    QVERIFY(becomesActive(Form1));
    // Gives a reload that was queued for later a chance to arrive before the count is read.
    QTest::qWait(20);
    QCOMPARE(skyReloads.count(), 0);
}

void TestDescription::firstShowCentredThenKeepsItsPlace()
{
    QPoint first;
    runModal(Form1->Pomoc2, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(OpisForm));
        // Read on the first showing, once the window is exposed and its frame size is known.
        first = OpisForm->frameGeometry().center();
        // Moves the window somewhere other than the centre, so the second showing proves it keeps
        // this place rather than being centred again.
        OpisForm->move(25, 35);
        QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
    });
    // Centred to within the frame's width, which is not known before the first showing.
    QVERIFY((first - OpisForm->screen()->geometry().center()).manhattanLength() <= 8);

    QPoint second;
    runModal(Form1->Pomoc2, [&] {
        // Read at the start of the second showing, before anything could move the window.
        second = OpisForm->pos();
        QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
    });
    QCOMPARE(second, QPoint(25, 35));
}

QTEST_MAIN(TestDescription)
#include "tst_description.moc"
