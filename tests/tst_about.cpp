/*
 * Checks the About box and the advertising window through Qt Test. init() makes a FormFixture and
 * cleanup() drops it around each test, and each test reaches the windows through the globals
 * AboutBox, FormReklama and Form1. Data-driven tests name their controls by string, and control()
 * maps each name to its widget, so one name works for labels, buttons and layout checks alike.
 * showAbout() opens the box as a player does, from the main window's action. LinkRecorder takes
 * over the mailto, http and https handlers so that link clicks are recorded and no desktop opens
 * anything.
 */
#include "FormFixture.h"

#include "About.h"
#include "GameInfo.h"
#include "Rekl.h"
#include "kit/ClickLabel.h"
#include "kit/MetafileView.h"
#include "kit/StretchedImage.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

// Stands in for the desktop and remembers every link it was asked to open.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to open(), as a string, in click order; tests count it and compare it to
    // find out what a click opened.
    QStringList opened;

    // Registers this object for the three schemes that the windows' links use, so opening such a
    // URL through QDesktopServices calls open() and not the desktop.
    LinkRecorder()
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Unsets the same three schemes, so that a recorder made on a test's stack leaves no handler
    // pointing at a destroyed object.
    ~LinkRecorder() override
    {
        for (const char *scheme : {"mailto", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

public slots:
    // setUrlHandler names this slot by string, so its name and its single QUrl parameter must stay
    // as they are.
    void open(const QUrl &url) { opened.append(url.toString()); }
};

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each data row, so swapped buttons, a moved window
    // or a shown box never carry over into the next case.
    void init() { m_forms = std::make_unique<FormFixture>(); }
    void cleanup() { m_forms.reset(); }

    void aboutWindow();
    void aboutCannotBeClosed();
    void aboutLabels_data();
    void aboutLabels();
    void showsWhole_data();
    void showsWhole();
    void pictures();
    void okSwapsTheButtons_data();
    void okSwapsTheButtons();
    void enterOnFirstShowPressesAdvertising();
    void advertisingLeavesTheAboutBox();
    void advertisingWindow();
    void advertisingMemo();
    void advertisingClosing_data();
    void advertisingClosing();
    void linkTargets_data();
    void linkTargets();
    void linkLooks_data();
    void linkLooks();

private:
    // Owns the forms of the current test; reset() in cleanup() destroys them before the next
    // init() builds new ones.
    std::unique_ptr<FormFixture> m_forms;
};

namespace {

// Builds the table afresh on each call, because every fixture makes new windows behind the same
// globals. An unknown name gives nullptr from value(), which callers check. Names that occur on
// both windows carry a window prefix, e.g. "AboutBox.Panel1" and "FormReklama.Panel1".
QWidget *control(const QString &name)
{
    const QHash<QString, QWidget *> controls = {
        {"ProductName", AboutBox->ProductName}, {"Label1", AboutBox->Label1},
        {"Version", AboutBox->Version},         {"Label2", AboutBox->Label2},
        {"Copyright", AboutBox->Copyright},     {"Label3", AboutBox->Label3},
        {"Comments", AboutBox->Comments},       {"Label6", AboutBox->Label6},
        {"Label7", AboutBox->Label7},           {"Label8", AboutBox->Label8},
        {"Label5", AboutBox->Label5},           {"Label4", AboutBox->Label4},
        {"Button1", FormReklama->Button1},      {"Button2", FormReklama->Button2},
        {"AboutBox.Panel1", AboutBox->Panel1},  {"AboutBox.ProgramIcon", AboutBox->ProgramIcon},
        {"AboutBox.BitBtn1", AboutBox->BitBtn1}, {"AboutBox.BitBtn2", AboutBox->BitBtn2},
        {"FormReklama.Panel1", FormReklama->Panel1}, {"FormReklama.Image1", FormReklama->Image1},
        {"FormReklama.Memo1", FormReklama->Memo1}, {"FormReklama.BitBtn2", FormReklama->BitBtn2},
    };
    return controls.value(name);
}

QColor textColour(const QWidget *w)
{
    // Push buttons draw their caption in ButtonText and labels in WindowText, so the role depends
    // on the widget's kind.
    return w->palette().color(qobject_cast<const QPushButton *>(w) ? QPalette::ButtonText : QPalette::WindowText);
}

// A failing QVERIFY here returns only from this helper, not from the calling test. The action is
// triggered only after the main window has become active.
void showAbout()
{
    Form1->show();
    QVERIFY(becomesActive(Form1));
    Form1->Oprogramie1->trigger();
    QVERIFY(becomesActive(AboutBox));
}

} // namespace

void TestAbout::aboutWindow()
{
    checkSideWindowFrame(AboutBox, QStringLiteral("About"), QSize(327, 280), SideWindow::CloseBox::None);
    // A failure inside the helper returns only from the helper; currentTestFailed() stops this
    // test at that point.
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(AboutBox->BitBtn1->text(), QStringLiteral("Advertising"));
    QCOMPARE(AboutBox->BitBtn1->toolTip(), QStringLiteral("Look my advertising"));
    QCOMPARE(AboutBox->BitBtn2->text(), QStringLiteral("OK"));
    QVERIFY(AboutBox->BitBtn2->isDefault());
    QVERIFY(!AboutBox->BitBtn2->icon().isNull());

    // Shown without being modal; the main window opens it from Help > About.
    showAbout();
    QVERIFY(AboutBox->isVisible());
    QVERIFY(!AboutBox->isModal());
    // The frame's centre may be off the screen's centre by at most 8 in x plus y: (5, 3) passes,
    // (6, 3) fails.
    const QPoint offCentre = AboutBox->frameGeometry().center() - AboutBox->screen()->geometry().center();
    QVERIFY(offCentre.manhattanLength() <= 8);

    // Nothing on the panel takes the focus: Tab goes from "Advertising" to OK and back.
    QCOMPARE(QApplication::focusWidget(), AboutBox->BitBtn1);
    // Each Tab goes to whatever has the focus now, so a wrong first step also fails the second.
    for (QWidget *next : {AboutBox->BitBtn2, AboutBox->BitBtn1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestAbout::aboutCannotBeClosed()
{
    showAbout();
    // close() returns false when the close is refused. Escape, which a dialog treats as reject,
    // must neither hide the box nor open the advertising window.
    QVERIFY(!AboutBox->close());
    QVERIFY(AboutBox->isVisible());
    QTest::keyClick(AboutBox->focusWidget(), Qt::Key_Escape);
    QVERIFY(AboutBox->isVisible());
    QVERIFY(FormReklama->isHidden());
}

void TestAbout::aboutLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // empty: left to us, only present
    // 0 skips the font check; any other value is the pixel size the label's font must have.
    QTest::addColumn<int>("fontPixels");

    QTest::newRow("ProductName") << "ProductName" << "Game:" << 0;
    QTest::newRow("Label1") << "Label1" << "Zozirovi" << 16;
    // Built from the same constant the game shows, so this row follows the version without an
    // edit.
    QTest::newRow("Version") << "Version" << QStringLiteral("Version %1").arg(QLatin1String(GameInfo::Version))
                             << 0;
    QTest::newRow("Label2") << "Label2" << "Freeware" << 0;
    QTest::newRow("Copyright") << "Copyright" << "" << 0;
    QTest::newRow("Label3") << "Label3" << "" << 0;
    // The author, a person, under the studio's copyright.
    QTest::newRow("Comments") << "Comments" << QString::fromUtf8(GameInfo::Author) << 19;
    QTest::newRow("Label6") << "Label6" << "e-mail:" << 0;
    QTest::newRow("Label7") << "Label7" << "" << 11;
    QTest::newRow("Label8") << "Label8" << "" << 11;
    QTest::newRow("Label5") << "Label5" << "Polish version of this and othe games, you can download from:" << 0;
    QTest::newRow("Label4") << "Label4" << "" << 11;
}

void TestAbout::aboutLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, fontPixels);

    // qobject_cast gives null both for an unknown name and for a control that is not a QLabel;
    // either case fails the next check.
    auto *label = qobject_cast<QLabel *>(control(name));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), AboutBox->Panel1);
    if (caption.isEmpty())
        QVERIFY(!label->text().trimmed().isEmpty());
    else
        QCOMPARE(label->text(), caption);
    if (fontPixels)
        QCOMPARE(label->font().pixelSize(), fontPixels);
    // A zero width or height would leave the label invisible even with the right text.
    QVERIFY(label->width() > 0 && label->height() > 0);
}

void TestAbout::showsWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("okPresses");
    QTest::addColumn<LaidOut>("laidOut");
    QTest::addColumn<QString>("panel"); // every label on it is among the controls; empty: none

    const QStringList labels = {"ProductName", "Label1", "Version", "Label2", "Copyright", "Label3",
                                "Comments", "Label6", "Label7", "Label8", "Label5", "Label4"};
    // "Copyright © studio" and "e-mail: address" each read as one line.
    const LaidOut aboutPanel{QStringList{"AboutBox.ProgramIcon"} + labels,
                             {},
                             {{"Copyright", "Label3"}, {"Label6", "Label7"}}};
    const LaidOut aboutWindow{{"AboutBox.Panel1", "AboutBox.BitBtn1", "AboutBox.BitBtn2"},
                              {},
                              {{"AboutBox.BitBtn1", "AboutBox.BitBtn2"}}};
    // The same controls as aboutWindow, with the button pair in the other order, for after one OK
    // press.
    const LaidOut aboutSwapped{aboutWindow.controls, {}, {{"AboutBox.BitBtn2", "AboutBox.BitBtn1"}}};
    const LaidOut advertisingPanel{{"FormReklama.Image1", "FormReklama.Memo1", "Button1", "Button2"},
                                   {},
                                   {{"Button1", "Button2"}}};
    // Only the controls are given; the other members keep their defaults.
    const LaidOut advertisingWindow{{"FormReklama.Panel1", "FormReklama.BitBtn2"}};

    QTest::newRow("About, its panel") << "AboutBox" << 0 << aboutPanel << "AboutBox.Panel1";
    QTest::newRow("About, its buttons") << "AboutBox" << 0 << aboutWindow << "";
    QTest::newRow("About, buttons swapped by OK") << "AboutBox" << 1 << aboutSwapped << "";
    QTest::newRow("advertising, its panel") << "FormReklama" << 0 << advertisingPanel << "";
    QTest::newRow("advertising, OK") << "FormReklama" << 0 << advertisingWindow << "";
}

// Our face is wider than the one the windows were drawn for: no caption may be
// cut off or run into its neighbour, nothing may leave its panel or window,
// once the window shows.
void TestAbout::showsWhole()
{
    QFETCH(QString, window);
    QFETCH(int, okPresses);
    QFETCH(LaidOut, laidOut);
    QFETCH(QString, panel);

    QWidget *shown = window == QLatin1String("AboutBox") ? static_cast<QWidget *>(AboutBox)
                                                          : static_cast<QWidget *>(FormReklama);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Presses always go to the About box's OK; in these rows only an About row has a nonzero
    // count.
    for (int i = 0; i < okPresses; ++i)
        QTest::mouseClick(AboutBox->BitBtn2, Qt::LeftButton);
    if (!panel.isEmpty()) {
        // Every QLabel under the panel, at any depth, must be in the row's list, so a label added
        // to the form cannot escape the layout check. Its text names it when it fails.
        for (const QLabel *label : control(panel)->findChildren<QLabel *>()) {
            const bool checked = std::any_of(laidOut.controls.begin(), laidOut.controls.end(),
                                             [&](const QString &name) { return control(name) == label; });
            QVERIFY2(checked, qPrintable(label->text()));
        }
    }
    // control is passed in to turn the row's names into widgets.
    checkLaidOut(laidOut, control);
    QVERIFY(!QTest::currentTestFailed());
}

void TestAbout::pictures()
{
    QCOMPARE(AboutBox->ProgramIcon->parentWidget(), AboutBox->Panel1);
    QCOMPARE(AboutBox->ProgramIcon->geometry(), QRect(8, 8, 153, 97));
    QVERIFY(AboutBox->ProgramIcon->metafile().has_value());

    // The eye: its background colour, taken from the bottom-left pixel, is not drawn.
    const QImage eye = AboutBox->BitBtn1->icon().pixmap(QSize(18, 17)).toImage();
    QCOMPARE(eye.size(), QSize(18, 17));
    // (0, 16) is the bottom-left pixel of the 18×17 image, so it must be fully transparent; the
    // loop below then requires at least one fully opaque pixel, so the icon is not blank.
    QCOMPARE(qAlpha(eye.pixel(0, 16)), 0);
    bool drawn = false;
    for (int y = 0; y < eye.height(); ++y)
        for (int x = 0; x < eye.width(); ++x)
            drawn = drawn || qAlpha(eye.pixel(x, y)) == 255;
    QVERIFY(drawn);

    QCOMPARE(FormReklama->Image1->geometry(), QRect(13, 8, 244, 147));
    QCOMPARE(FormReklama->Image1->parentWidget(), FormReklama->Panel1);
    // picture() gives the loaded picture's own size, which is not the widget's 244×147.
    QCOMPARE(FormReklama->Image1->picture().size(), QSize(200, 131));
}

void TestAbout::okSwapsTheButtons_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("okLeft");
    QTest::addColumn<int>("advertisingLeft");

    // Each OK press swaps the two buttons' x between 56 and 184, so an odd count ends swapped and
    // an even count ends where the buttons began, with OK at 184.
    QTest::newRow("once: swapped") << 1 << 56 << 184;
    QTest::newRow("twice: back") << 2 << 184 << 56;
    QTest::newRow("three times: swapped") << 3 << 56 << 184;
}

void TestAbout::okSwapsTheButtons()
{
    QFETCH(int, presses);
    QFETCH(int, okLeft);
    QFETCH(int, advertisingLeft);

    showAbout();
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(AboutBox->BitBtn2, Qt::LeftButton);

    // Only x changes; both buttons stay at y 248.
    QCOMPARE(AboutBox->BitBtn2->pos(), QPoint(okLeft, 248));
    QCOMPARE(AboutBox->BitBtn1->pos(), QPoint(advertisingLeft, 248));
    QVERIFY(AboutBox->isVisible());
    QVERIFY(FormReklama->isHidden());
    // OK sets the result to Accepted yet leaves the box visible.
    QCOMPARE(AboutBox->result(), int(QDialog::Accepted));

    // They stay where the last press left them when the box comes back.
    QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    // Unlike the About box, the advertising window must agree to close.
    QVERIFY(FormReklama->close());
    // The same fixture is still in place, so the box reappears with whatever positions it kept
    // from before.
    Form1->Oprogramie1->trigger();
    QCOMPARE(AboutBox->BitBtn2->pos(), QPoint(okLeft, 248));
}

void TestAbout::enterOnFirstShowPressesAdvertising()
{
    showAbout();
    QCOMPARE(QApplication::focusWidget(), AboutBox->BitBtn1);
    // Return goes to the focused button, Advertising, even though OK is the default.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(AboutBox->isHidden());
    QVERIFY(FormReklama->isVisible());
    // The buttons were not swapped: OK was not pressed.
    QCOMPARE(AboutBox->BitBtn2->x(), 184);
}

void TestAbout::advertisingLeavesTheAboutBox()
{
    showAbout();
    // Somewhere the screen's centre is not, so centring on the wrong one shows.
    Form1->setGeometry(40, 30, 500, 400);
    QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);

    QVERIFY(AboutBox->isHidden());
    QVERIFY(FormReklama->isVisible());
    QVERIFY(!FormReklama->isModal());
    // Centred to within the frame's width, which is not known before the first showing.
    const QPoint offCentre = FormReklama->frameGeometry().center() - QRect(40, 30, 500, 400).center();
    QVERIFY2(offCentre.manhattanLength() <= 8, qPrintable(QStringLiteral("off by %1, %2").arg(offCentre.x()).arg(offCentre.y())));

    // A later showing keeps the place it was left at.
    FormReklama->move(15, 25);
    // OK hides the window; it is then reached again through the About box's button, which must not
    // move it back to the centre.
    QTest::mouseClick(FormReklama->BitBtn2, Qt::LeftButton);
    QVERIFY(FormReklama->isHidden());
    Form1->Oprogramie1->trigger();
    QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    QVERIFY(FormReklama->isVisible());
    QCOMPARE(FormReklama->pos(), QPoint(15, 25));
}

void TestAbout::advertisingWindow()
{
    checkSideWindowFrame(FormReklama, QStringLiteral("Advertising"), QSize(292, 340), SideWindow::CloseBox::Shown);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(FormReklama->Button1->text(), QStringLiteral("e-mail"));
    QCOMPARE(FormReklama->Button2->text(), QStringLiteral("Download my software"));
    // The text and both link buttons sit on the panel; only OK is outside it.
    for (QWidget *w : {static_cast<QWidget *>(FormReklama->Memo1), static_cast<QWidget *>(FormReklama->Button1),
                       static_cast<QWidget *>(FormReklama->Button2)})
        QCOMPARE(w->parentWidget(), FormReklama->Panel1);
    QCOMPARE(FormReklama->BitBtn2->text(), QStringLiteral("OK"));
    QVERIFY(FormReklama->BitBtn2->isDefault());

    // "e-mail" has the focus first; Tab goes on to the download button, the text, then OK.
    showAbout();
    QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    QVERIFY(becomesActive(FormReklama));
    QCOMPARE(QApplication::focusWidget(), FormReklama->Button1);
    // The fourth Tab wraps round to e-mail. So OK is the last stop, and the memo takes the focus
    // even though it is read-only.
    const QList<QWidget *> order = {FormReklama->Button2, FormReklama->Memo1, FormReklama->BitBtn2,
                                    FormReklama->Button1};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestAbout::advertisingMemo()
{
    QPlainTextEdit *memo = FormReklama->Memo1;
    QVERIFY(memo->isEnabled());
    QVERIFY(memo->isReadOnly());
    QVERIFY(memo->focusPolicy() != Qt::NoFocus);
    // The memo's background must match the window colour QApplication gives to menus.
    QCOMPARE(memo->palette().color(QPalette::Base),
             QApplication::palette("QMenu").color(QPalette::Window));

    QStringList lines;
    // Blocks are paragraphs, so this count of five does not depend on wrapping once the window
    // shows.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());

    // All five show at once, each on one row.
    FormReklama->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormReklama));
    QTextCursor end(memo->document()->lastBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    // The end of the last block lies inside the viewport, so all the text is seen without
    // scrolling.
    QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QStringLiteral("I recommended you my Software:"));
    // Each line after the heading must read like 'Name' - text, freeware (or shareware); mid(1)
    // skips the heading.
    const QRegularExpression program(QStringLiteral("^'[^']+' - [^,]+, (freeware|shareware)$"));
    for (const QString &line : lines.mid(1))
        QVERIFY2(program.match(line).hasMatch(), qPrintable(line));
}

void TestAbout::advertisingClosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Enter, OK the default button") << "enter";
    QTest::newRow("close box") << "close";
}

void TestAbout::advertisingClosing()
{
    QFETCH(QString, how);

    showAbout();
    QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    QVERIFY(becomesActive(FormReklama));
    // Escape must leave the window up, unlike the three ways below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(FormReklama->isVisible());

    if (how == QLatin1String("ok")) {
        QTest::mouseClick(FormReklama->BitBtn2, Qt::LeftButton);
    } else if (how == QLatin1String("enter")) {
        // From the memo, which leaves Enter to the window: only a default button takes it.
        FormReklama->Memo1->setFocus();
        QTest::keyClick(FormReklama->Memo1, Qt::Key_Return);
    } else {
        QVERIFY(FormReklama->close());
    }
    // Each way ends with both windows hidden; the About box was already hidden when Advertising
    // opened this window.
    QVERIFY(FormReklama->isHidden());
    QVERIFY(AboutBox->isHidden());
}

void TestAbout::linkTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("scheme");
    // True for the About labels, whose visible text must be the address itself. False for the
    // buttons, whose address must appear nowhere on the advertising window.
    QTest::addColumn<bool>("captionIsTarget");

    QTest::newRow("About e-mail label") << "Label7" << "mailto:" << true;
    QTest::newRow("About site label") << "Label8" << "http://" << true;
    QTest::newRow("About Polish version label") << "Label4" << "http://" << true;
    QTest::newRow("advertising e-mail") << "Button1" << "mailto:" << false;
    QTest::newRow("advertising download") << "Button2" << "http://" << false;
}

void TestAbout::linkTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, scheme);
    QFETCH(bool, captionIsTarget);

    // Made before any click so that the handlers are in place; its destructor restores them when
    // this function ends.
    LinkRecorder links;
    QWidget *w = control(name);
    QVERIFY(w);
    // Both windows are shown so that the control is visible whichever window it is on; the wait is
    // only for that window.
    AboutBox->show();
    FormReklama->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));

    // Shown text that changes must not change where the link goes.
    const auto caption = [w] {
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        return qobject_cast<QPushButton *>(w)->text();
    };
    const QString shown = caption();
    QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(links.opened.size(), 1);
    const QString target = links.opened.first();
    QVERIFY2(target.startsWith(scheme), qPrintable(target));

    const QString address = target.mid(scheme.size());
    QVERIFY(!address.isEmpty());
    if (captionIsTarget) {
        QCOMPARE(shown, address);
    } else {
        // Shown nowhere on the advertising window.
        for (QWidget *child : FormReklama->findChildren<QWidget *>()) {
            // Labels and buttons expose "text" and the memo "plainText"; a missing property
            // converts to an empty string, so joining all three covers every kind of child.
            const QString text = child->property("text").toString() + child->property("plainText").toString()
                               + child->toolTip();
            QVERIFY2(!text.contains(address), qPrintable(text));
        }
    }
    if (name == QLatin1String("Button1"))
        QVERIFY(address.contains(QLatin1Char('@')) && address != AboutBox->Label7->text());
    if (name == QLatin1String("Button2"))
        QVERIFY2(QRegularExpression(QStringLiteral("^[^/]+/[^/]+/$")).match(address).hasMatch(),
                 qPrintable(address));

    // After the caption changes, a second click must still open the first target, so opened must
    // hold that target twice.
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(QStringLiteral("changed"));
    else
        qobject_cast<QPushButton *>(w)->setText(QStringLiteral("changed"));
    QTest::mouseClick(w, Qt::LeftButton);
    QCOMPARE(links.opened, QStringList({target, target}));
    // Following a link does not close the window it is on.
    QVERIFY(w->window()->isVisible());
}

void TestAbout::linkLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");

    QTest::newRow("Label7") << "Label7" << QStringLiteral("send me e-mail");
    QTest::newRow("Label8") << "Label8" << QStringLiteral("visit my site");
    QTest::newRow("Label4") << "Label4" << QStringLiteral("Polska wersja tego i innych programow");
    QTest::newRow("Button1") << "Button1" << QStringLiteral("napisz do mnie");
    QTest::newRow("Button2") << "Button2" << QStringLiteral("Odwiedź moją stronę w internecie");
}

void TestAbout::linkLooks()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);

    QWidget *w = control(name);
    QVERIFY(w);
    // Because textColour picks the role by kind, buttons and labels are held to the same blue.
    QCOMPARE(textColour(w), QColor(Qt::blue));
    QVERIFY(w->font().underline());
    // 11 pixels, the same size aboutLabels requires of Label7, Label8 and Label4.
    QCOMPARE(w->font().pixelSize(), 11);
    QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(w->toolTip(), hint);
}

// Creates the application object and runs each private test slot, with init() and cleanup() around
// it.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
