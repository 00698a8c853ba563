/*
 * Qt Test cases for the game's translations: which catalogue Translations::install picks from a
 * list of UI languages, that an unreadable catalogue leaves English in place, what each window and
 * game event says in English and Polish, and that translated captions still fit their widgets.
 * Each test installs a language before building a FormFixture, so the forms are created with the
 * catalogue already active. captionsOf turns a window or event name into its texts in a fixed
 * order, which the rows of captions_data must follow exactly. cleanup deletes every translator on
 * the application so the next test starts with none.
 */
#include "FormFixture.h"

#include "About.h"
#include "GameRules.h"
#include "GameValues.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "Translations.h"
#include "kit/AnimatedImage.h"
#include "kit/Announcer.h"
#include "kit/ClampedProgressBar.h"
#include "kit/ClickLabel.h"
#include "kit/PaintLayer.h"
#include "kit/RadioGroup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTranslator>

#include <memory>

// The game in the player's language: which catalogue is chosen, what every
// window then says, and that the longer Polish captions still fit.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Clears the message box handler and removes all installed catalogues, so one test's language
    // never leaks into the next.
    void cleanup();

    void languageChoice_data();
    void languageChoice();
    void unreadableCatalogueLeavesEnglish_data();
    void unreadableCatalogueLeavesEnglish();
    void captions_data();
    void captions();
    void captionsFit_data();
    void captionsFit();
};

namespace {

// Language lists passed to install in place of the system's own.
const QStringList Polish = {QStringLiteral("pl-PL")};
const QStringList English = {QStringLiteral("en-US")};

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    // A widget without an accessible interface yields a readable placeholder, so the comparison
    // fails with a message rather than a crash.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(text) : QStringLiteral("(no interface)");
}

QStringList actionTexts(const QList<QAction *> &actions)
{
    // Separators are skipped, so the list holds only items that carry text.
    QStringList texts;
    for (const QAction *a : actions) {
        if (!a->isSeparator())
            texts.append(a->text());
    }
    return texts;
}

QStringList tabTexts(const QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

QStringList radioTexts(const RadioGroup *group)
{
    QStringList texts;
    // Stops at the first index where button(i) is null, which the loop takes as the end of the
    // group.
    for (int i = 0; group->button(i); ++i)
        texts.append(group->button(i)->text());
    return texts;
}

QStringList blockTexts(const QPlainTextEdit *memo)
{
    QStringList texts;
    // One entry per paragraph, including empty ones, so expected lists must count blank lines too.
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        texts.append(b.text());
    return texts;
}

// What the announcer was last given to say.
QStringList announced()
{
    // Every Notice child of Form1 with a non-empty accessible name contributes, in the order
    // findChildren returns them.
    QStringList said;
    for (const Notice *notice : Form1->findChildren<Notice *>()) {
        if (!notice->accessibleName().isEmpty())
            said.append(notice->accessibleName());
    }
    return said;
}

// What a window shows and says, each caption as one row of the list; the
// windows are up and the language installed.
QStringList captionsOf(const QString &window)
{
    if (window == QLatin1String("main")) {
        // Order: window title, START label and its tooltip, the two panel captions, the playfield
        // tooltip, the three menu titles, then the actions of each menu and of the popup menu.
        return QStringList{Form1->windowTitle(), Form1->Label1->text(), Form1->Label1->toolTip(),
                           Form1->Label2->text(), Form1->Label4->text(), Form1->PaintBox1->toolTip(),
                           Form1->Plik1->title(), Form1->Opcje1->title(), Form1->Pomoc1->title()}
               + actionTexts(Form1->Plik1->actions()) + actionTexts(Form1->Opcje1->actions())
               + actionTexts(Form1->Pomoc1->actions()) + actionTexts(Form1->PopupMenu1->actions());
    }
    if (window == QLatin1String("screen reader")) {
        // The craft at (300, 200) and the star at (180, 160) give the playfield description "120
        // px left, 40 px up" (300 − 180 and 200 − 160). The second level option is selected before
        // the goal text is read.
        CraftX = 300;
        CraftY = 200;
        Form1->AnimatedImageGold->move(180, 160);
        OpcjeForm->RadioGroup1->setItemIndex(1);
        return {accessibleText(Form1->PaintBox1, QAccessible::Name),
                accessibleText(Form1->PaintBox1, QAccessible::Description),
                accessibleText(Form1->Label3, QAccessible::Name),
                accessibleText(Form1->ProgressBar1, QAccessible::Name),
                accessibleText(Form1->Image3, QAccessible::Name),
                accessibleText(Form1->Image4, QAccessible::Name),
                accessibleText(OpcjeForm->Image1, QAccessible::Name),
                accessibleText(OpcjeForm->RadioGroup3, QAccessible::Name),
                OpisForm->accessibleDescription().section(QLatin1Char('\n'), 0, 0)};
    }
    if (window == QLatin1String("a catch")) {
        // The craft is placed 5 px above the star, so one Down key press moves it onto the star
        // and the announcer reports the catch.
        const GameRules::Place star{Form1->AnimatedImageGold->x(), Form1->AnimatedImageGold->y()};
        CraftX = star.x;
        CraftY = star.y - 5;
        quint16 key = GameRules::KeyDown;
        Form1->FormKeyDown(Form1, key, Qt::NoModifier);
        return announced();
    }
    if (window == QLatin1String("time running low")) {
        // Away from the face, which would give time back; this tick passes the 5-second mark.
        CraftX = CraftY = 300;
        // The bar starts at 10, and the craft is kept away from the face.
        Form1->ProgressBar1->setPosition(10);
        Form1->Timer1Timer(Form1->Timer1);
        return announced();
    }
    if (window == QLatin1String("a lost round")) {
        MessageRecorder messages;
        CraftX = CraftY = 300;
        // A bar at 2 runs out on this tick, so the round is lost; the message box title and text
        // come first, then whatever was announced.
        Form1->ProgressBar1->setPosition(2);
        Form1->Timer1Timer(Form1->Timer1);
        QStringList shown;
        for (const MessageBox::Request &r : messages.shown)
            shown << r.title << r.text;
        return shown + announced();
    }
    if (window == QLatin1String("a won round")) {
        MessageRecorder messages;
        // The score and its label both equal StarGoal, so the tick ends the round as won.
        Score = StarGoal;
        Form1->Label3->setText(QString::number(Score));
        Form1->Timer1Timer(Form1->Timer1);
        QStringList shown;
        for (const MessageBox::Request &r : messages.shown)
            shown << r.title << r.text;
        return shown;
    }
    if (window == QLatin1String("sound warning")) {
        // A fresh recording player marked unavailable makes the star cue fail, which turns the
        // window title into the sound warning.
        installRecordingPlayer()->available = false;
        Form1->Graj(CueStar);
        return {Form1->windowTitle()};
    }
    if (window == QLatin1String("options")) {
        // Order: title, OK button, tab names, level options, check box, speed group title, then
        // the speed options.
        return QStringList{OpcjeForm->windowTitle(), OpcjeForm->BitBtn1->text()} + tabTexts(OpcjeForm->PageControl1)
               + radioTexts(OpcjeForm->RadioGroup1)
               + QStringList{OpcjeForm->CheckBox1->text(), OpcjeForm->RadioGroup3->title()}
               + radioTexts(OpcjeForm->RadioGroup3);
    }
    if (window == QLatin1String("description")) {
        const QStringList lines = blockTexts(OpisForm->Memo1);
        // Only the first four paragraphs follow the title and the OK button.
        return QStringList{OpisForm->windowTitle(), OpisForm->OKBtn->text()} + lines.mid(0, 4);
    }
    if (window == QLatin1String("about")) {
        return {AboutBox->windowTitle(),   AboutBox->ProductName->text(), AboutBox->Version->text(),
                AboutBox->Label7->toolTip(), AboutBox->Label8->toolTip(),  AboutBox->Label5->text(),
                AboutBox->Label4->toolTip(), AboutBox->BitBtn1->text(),    AboutBox->BitBtn1->toolTip()};
    }
    if (window == QLatin1String("advertising")) {
        // The memo's own context menu is Qt's: its texts come from Qt's catalogue.
        std::unique_ptr<QMenu> menu(FormReklama->Memo1->createStandardContextMenu());
        const QStringList menuTexts = actionTexts(menu->actions());
        return QStringList{FormReklama->windowTitle(), FormReklama->Button1->text(), FormReklama->Button2->text()}
               + blockTexts(FormReklama->Memo1).mid(0, 2) + menuTexts;
    }
    // An unknown name yields a single explanatory row, so the comparison fails showing it.
    return {QStringLiteral("no such window: ") + window};
}

} // namespace

void TestTranslations::cleanup()
{
    // Resets MessageBox to an empty handler.
    MessageBox::setHandler({});
    // install() parents its catalogues to the application; deleting one removes it.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
}

void TestTranslations::languageChoice_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("fileMenu");

    // The first language that has a catalogue wins unless English comes earlier in the list;
    // chosen is empty whenever English stays, and "pl" is the only catalogue that can be picked.
    QTest::newRow("Polish") << QStringList{"pl-PL"} << "pl" << "Plik";
    QTest::newRow("Polish without a country (LANGUAGE=pl)") << QStringList{"pl"} << "pl" << "Plik";
    QTest::newRow("Polish, then English (LANGUAGE=pl:en)") << QStringList{"pl", "en"} << "pl" << "Plik";
    QTest::newRow("a language without a catalogue, then Polish") << QStringList{"de-DE", "pl-PL"} << "pl" << "Plik";
    QTest::newRow("English before Polish (LANGUAGE=en:pl)") << QStringList{"en-GB", "pl-PL"} << "" << "File";
    QTest::newRow("English") << QStringList{"en-US", "en"} << "" << "File";
    QTest::newRow("C") << QStringList{"C"} << "" << "File";
    QTest::newRow("only languages without a catalogue") << QStringList{"de-DE", "fr"} << "" << "File";
    QTest::newRow("none") << QStringList{} << "" << "File";
}

void TestTranslations::languageChoice()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, chosen);
    QFETCH(QString, fileMenu);

    // install returns the chosen code; the forms are built only afterwards, so their menus come
    // out translated.
    QCOMPARE(Translations::install(uiLanguages), chosen);
    FormFixture forms;
    QCOMPARE(Form1->Plik1->title(), fileMenu);
    // Qt's own catalogue comes with the game's, and only then.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             chosen.isEmpty() ? QStringLiteral("Cancel") : QStringLiteral("Anuluj"));
}

void TestTranslations::unreadableCatalogueLeavesEnglish_data()
{
    QTest::addColumn<QByteArray>("contents");

    // The real catalogue is read only to make cut copies of it; more than 1000 bytes keeps the
    // 20-byte cut and the half cut different from each other and from the whole.
    QFile real(Translations::BuiltIn + QStringLiteral("/zozirovi_pl.qm"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray catalogue = real.readAll();
    QVERIFY(catalogue.size() > 1000);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a catalogue") << QByteArray("<?xml version=\"1.0\"?><TS language=\"pl\"/>\n");
    QTest::newRow("cut after its header") << catalogue.left(20);
    QTest::newRow("cut in the middle") << catalogue.left(catalogue.size() / 2);
    // "none" is a marker meaning no file is written, not contents.
    QTest::newRow("no catalogue at all") << QByteArray("none");
}

void TestTranslations::unreadableCatalogueLeavesEnglish()
{
    QFETCH(QByteArray, contents);

    QTemporaryDir folder;
    // QTemporaryDir removes the folder and the broken file when the test ends.
    if (contents != "none") {
        QFile broken(folder.filePath(QStringLiteral("zozirovi_pl.qm")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(contents);
    }

    // Loading from the temporary folder must report no language and leave no translator on the
    // application, even a half-loaded one.
    QCOMPARE(Translations::install(Polish, folder.path()), QString());
    QVERIFY(QCoreApplication::instance()->findChildren<QTranslator *>().isEmpty());
    FormFixture forms;
    QCOMPARE(Form1->Plik1->title(), QStringLiteral("File"));
    QCOMPARE(Form1->Label1->text(), QStringLiteral("START"));
    QCOMPARE(OpcjeForm->windowTitle(), QStringLiteral("Option"));
}

void TestTranslations::captions_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("expected");

    // Each row's list follows captionsOf's order for that window, and English rows keep the game's
    // own wording exactly as shown.
    QTest::newRow("main, English") << English << "main" << QStringList{
        "Zozirovi", "START", "Start again", "Score: ", "Time to end:", "Use keyboard arrows",
        "File", "&Option", "Help", "&Start", "&Close", "&Level", "Shape", "Speed", "Help", "About",
        "Start", "Level", "Help", "Close"};
    QTest::newRow("main, Polish") << Polish << "main" << QStringList{
        "Zozirovi", "START", "Zacznij od nowa", "Wynik: ", "Czas do końca:", "Steruj strzałkami na klawiaturze",
        "Plik", "&Opcje", "Pomoc", "&Start", "&Zakończ", "&Poziom", "Wygląd", "Prędkość", "Pomoc", "O programie",
        "Start", "Stopień trudności", "Pomoc", "Zakończ"};

    QTest::newRow("screen reader, English") << English << "screen reader" << QStringList{
        "Playfield", "Star 120 px left, 40 px up", "Score 0", "Time to end", "First sack empty",
        "Second sack empty", "Goal: 50 stars, two sacks of 25", "Speed", "Game description:"};
    QTest::newRow("screen reader, Polish") << Polish << "screen reader" << QStringList{
        "Pole gry", "Gwiazda 120 px w lewo, 40 px w górę", "Wynik 0", "Czas do końca", "Pierwszy worek pusty",
        "Drugi worek pusty", "Cel: 50 gwiazd, dwa worki po 25", "Prędkość", "Opis gry:"};

    QTest::newRow("a catch, English") << English << "a catch" << QStringList{"Star caught, score 1 of 20"};
    QTest::newRow("a catch, Polish") << Polish << "a catch" << QStringList{"Gwiazda złapana, wynik 1 z 20"};
    QTest::newRow("time running low, English") << English << "time running low" << QStringList{"5 seconds left"};
    QTest::newRow("time running low, Polish") << Polish << "time running low" << QStringList{"Zostało 5 sekund"};
    QTest::newRow("a lost round, English") << English << "a lost round" << QStringList{
        "Information", "Poorly, try again!", "Information: Poorly, try again!"};
    QTest::newRow("a lost round, Polish") << Polish << "a lost round" << QStringList{
        "Informacja", "Słabo, spróbuj jeszcze raz!", "Informacja: Słabo, spróbuj jeszcze raz!"};
    QTest::newRow("a won round, English") << English << "a won round" << QStringList{
        "Congratulations", "You Won! Try higher level"};
    QTest::newRow("a won round, Polish") << Polish << "a won round" << QStringList{
        "Gratulacje", "Wygrana! Spróbuj na wyższym poziomie"};
    QTest::newRow("sound warning, English") << English << "sound warning" << QStringList{
        "Application not properly installed ! can not found *.wav file, sound is off"};
    QTest::newRow("sound warning, Polish") << Polish << "sound warning" << QStringList{
        "Program nie jest poprawnie zainstalowany! Nie znaleziono pliku *.wav, dźwięk wyłączony"};

    QTest::newRow("options, English") << English << "options" << QStringList{
        "Option", "OK", "Level", "Shape", "Speed", "Easy", "Medium", "Difficult",
        "Your spacecraft is rectangular", "Your spacecraft", "Normal speed", "Turbo"};
    QTest::newRow("options, Polish") << Polish << "options" << QStringList{
        "Opcje", "OK", "Poziom", "Wygląd", "Prędkość", "Łatwy", "Średni", "Trudny",
        "Twój pojazd jest prostokątny", "Twój pojazd", "Normalna prędkość", "Turbo"};
    QTest::newRow("description, English") << English << "description" << QStringList{
        "Description", "OK", "Game description:", "",
        "To win you must  collect  all stars on the sky, before line ", "time leave."};
    QTest::newRow("description, Polish") << Polish << "description" << QStringList{
        "Opis", "OK", "Opis gry:", "", "Aby wygrać, zbierz wszystkie gwiazdy z nieba, zanim",
        "skończy się czas na pasku."};
    QTest::newRow("about, English") << English << "about" << QStringList{
        "About", "Game:", "Version 1.2.2", "send me e-mail", "visit my site",
        "Polish version of this and othe games, you can download from:", "Polska wersja tego i innych programow",
        "Advertising", "Look my advertising"};
    QTest::newRow("about, Polish") << Polish << "about" << QStringList{
        "O programie", "Gra:", "Wersja 1.2.2", "napisz do mnie", "odwiedź moją stronę",
        "Polską wersję tej i innych gier pobierzesz ze strony:", "Polska wersja tego i innych programów",
        "Reklama", "Zobacz moją reklamę"};
    QTest::newRow("advertising, English") << English << "advertising" << QStringList{
        "Advertising", "e-mail", "Download my software", "I recommended you my Software:",
        "'Sky Jet' - arcade game, freeware", "&Copy\tCtrl+C", "Select All\tCtrl+A"};
    QTest::newRow("advertising, Polish") << Polish << "advertising" << QStringList{
        "Reklama", "e-mail", "Pobierz moje programy", "Polecam moje programy:",
        "'Sky Jet' – gra zręcznościowa, freeware", "S&kopiuj\tCtrl+C", "Zaznacz wszystko\tCtrl+A"};
}

// The data folder and recording player are there because the catch, lost-round and sound-warning
// rows play cues.
void TestTranslations::captions()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, window);
    QFETCH(QStringList, expected);

    // The chosen code is ignored here; languageChoice covers it.
    Translations::install(uiLanguages);
    FormFixture forms;
    DataDir data;
    installRecordingPlayer();
    QCOMPARE(captionsOf(window), expected);
}

void TestTranslations::captionsFit_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::newRow("English") << English;
    QTest::newRow("Polish") << Polish;
}

// Polish words are longer: once each window shows, no caption may be cut off
// or run into its neighbour, and every line of the two memos shows on one row.
void TestTranslations::captionsFit()
{
    QFETCH(QStringList, uiLanguages);
    Translations::install(uiLanguages);
    FormFixture forms;

    // A button's sizeHint is never under the style's minimum width: its text
    // and icon are measured instead (the English "Advertising" fills its button).
    const auto buttonFits = [](const QPushButton *b) {
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width();
        const int needed = b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + icon;
        QVERIFY2(needed <= b->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(b->text()).arg(needed).arg(b->width())));
    };
    // Compares the widget's preferred width with the space given and reports the text property,
    // the preferred width and that space on failure.
    const auto fits = [](const QWidget *w, int width) {
        QVERIFY2(w->sizeHint().width() <= width, qPrintable(QStringLiteral("%1: %2 > %3")
                                                                .arg(w->property("text").toString())
                                                                .arg(w->sizeHint().width())
                                                                .arg(width)));
    };

    // The panel's captions: the score's before the score, the bar's under the bar.
    fits(Form1->Label2, Form1->Label3->x() - Form1->Label2->x());
    fits(Form1->Label4, Form1->Panel1->width() - Form1->Label4->x());

    // Widths are checked only after show, once the forms have laid themselves out.
    OpcjeForm->show();
    // All tab names together must fit the tab widget's width.
    fits(OpcjeForm->PageControl1->tabBar(), OpcjeForm->PageControl1->width());
    fits(OpcjeForm->CheckBox1, OpcjeForm->CheckBox1->width());
    for (RadioGroup *group : {OpcjeForm->RadioGroup1, OpcjeForm->RadioGroup3})
        for (int i = 0; group->button(i); ++i)
            fits(group->button(i), group->button(i)->width());
    fits(OpcjeForm->RadioGroup3, OpcjeForm->RadioGroup3->width());

    AboutBox->show();
    // Every About label must lie inside the panel's contents, unwrapped labels must fit their
    // width, and no two labels may overlap; each pair is checked from both sides.
    const QList<QLabel *> labels = AboutBox->Panel1->findChildren<QLabel *>();
    const QRect inside = AboutBox->Panel1->contentsRect();
    for (const QLabel *label : labels) {
        QVERIFY2(inside.contains(label->geometry()), qPrintable(label->text()));
        if (!label->wordWrap())
            fits(label, label->width());
        for (const QLabel *other : labels)
            QVERIFY2(label == other || !label->geometry().intersects(other->geometry()),
                     qPrintable(label->text() + QStringLiteral(" / ") + other->text()));
    }
    for (const QPushButton *button : AboutBox->findChildren<QPushButton *>())
        buttonFits(button);

    FormReklama->show();
    for (const QPushButton *button : FormReklama->findChildren<QPushButton *>())
        buttonFits(button);

    OpisForm->show();
    // The description memo and the advertising memo are checked in turn, each once its window is
    // exposed.
    for (QPlainTextEdit *memo : {OpisForm->Memo1, FormReklama->Memo1}) {
        QVERIFY(QTest::qWaitForWindowExposed(memo->window()));
        QTextCursor last(memo->document()->lastBlock());
        // The last paragraph's cursor ending above the viewport's bottom means all the text shows
        // without scrolling.
        QVERIFY2(memo->cursorRect(last).bottom() < memo->viewport()->height(), qPrintable(memo->toPlainText()));
        // A single layout line per paragraph means no paragraph wrapped onto a second row.
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    }
}

// QTEST_MAIN builds the application and runs every private slot, each data-driven slot once per
// row of its _data function.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
