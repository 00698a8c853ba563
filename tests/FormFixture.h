#pragma once

#include "Application.h"
#include "Unit1.h"
#include "kit/MediaPlayer.h"
#include "kit/MessageBox.h"
#include "kit/SideWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// All five windows, created as the program creates them, with the game's
// clocks stopped so a test drives every tick itself. With MainOnly the side
// windows are left unmade, as the program has it until a menu wants one.
struct FormFixture
{
    enum class Windows { All, MainOnly };

    explicit FormFixture(Windows windows = Windows::All)
    {
        // As a fresh process would have it.
        Score = 0;
        if (windows == Windows::All)
            CreateForms();
        else
            CreateMainWindow();
        Form1->Timer1->stop();
        Form1->Timer2->stop();
    }
    ~FormFixture()
    {
        MessageBox::setHandler({});
        DestroyForms();
    }
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;
};

// Records the messages shown instead of showing them.
struct MessageRecorder
{
    QList<MessageBox::Request> shown;

    MessageRecorder()
    {
        MessageBox::setHandler([this](const MessageBox::Request &r) { shown.append(r); });
    }
    QStringList texts() const
    {
        QStringList t;
        for (const MessageBox::Request &r : shown)
            t.append(r.text);
        return t;
    }
};

// Stands in for the sound device and remembers what it was asked to play.
class RecordingOutput : public AudioOutput
{
public:
    bool available = true;
    int starts = 0;
    int stops = 0;
    qint64 lastFrames = 0;

    // The cues in the order they were started, by file name.
    QStringList played;

    void open(const SoundFile &) override
    {
        if (!available)
            throw MediaError("no sound server");
    }
    void start(std::shared_ptr<SoundFile> sound) override
    {
        ++starts;
        lastFrames = sound->frames();
        played.append(QFileInfo(Form1->MediaPlayer1->fileName()).fileName());
    }
    void stop() override { ++stops; }
};

// Gives the main window a player that records instead of sounding.
inline RecordingOutput *installRecordingPlayer()
{
    auto output = std::make_unique<RecordingOutput>();
    RecordingOutput *recorder = output.get();
    delete Form1->MediaPlayer1;
    Form1->MediaPlayer1 = new MediaPlayer(std::move(output), Form1);
    return recorder;
}

// A folder standing in for the one beside the executable, holding the named
// run-time files copied from the source tree; AppDir points at it.
struct DataDir
{
    QTemporaryDir dir;

    explicit DataDir(const QStringList &files = {QStringLiteral("Buzka.wav"), QStringLiteral("Star.wav"),
                                                 QStringLiteral("Oklaski.wav"), QStringLiteral("Chmury.bmp")})
    {
        for (const QString &name : files)
            QFile::copy(QStringLiteral(ZOZIROVI_SOURCE_DIR "/data/") + name, path(name));
        AppDir = dir.path() + QLatin1Char('/');
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The window really holds the focus. (QTest::qWaitForWindowActive also counts
// the main window's dialogs as active while the main window has the focus.)
inline bool becomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// A side window's frame: title, fixed size, font, caption buttons, owner, and
// hidden until asked for. Call with QVERIFY(!QTest::currentTestFailed()) after.
inline void checkSideWindowFrame(QWidget *window, const QString &title, QSize size,
                                 SideWindow::CloseBox closeBox)
{
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(window->font().pixelSize(), 11);
    const Qt::WindowFlags flags = window->windowFlags();
    if (closeBox == SideWindow::CloseBox::None) {
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    } else {
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    }
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->parentWidget(), Form1);
    QVERIFY(window->isHidden());
}

// Controls of one window, or of one page or panel of it, as the player sees
// them: each whole inside everything that holds it (inside a framed panel's
// frame), its caption or picture not cut off, no two covering each other
// (a control inside the frame drawn round it excepted), and each line of
// `readsInOrder` left to right on one row. Controls are named for the test's
// own lookup, which also names them in a failure.
struct LaidOut
{
    QStringList controls;
    // A frame, and the control it is drawn round.
    QList<std::pair<QString, QString>> framed = {};
    QList<QStringList> readsInOrder = {};
};
Q_DECLARE_METATYPE(LaidOut)

namespace Seen {

inline QString text(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The control's rectangle in the coordinates of `holder`, one of its parents.
inline QRect in(const QWidget *control, const QWidget *holder)
{
    return {control->mapTo(holder, QPoint(0, 0)), control->size()};
}

// Where a holder shows its children: inside its frame, if it has one.
inline QRect room(const QWidget *holder)
{
    if (const auto *frame = qobject_cast<const QFrame *>(holder))
        return frame->contentsRect();
    return holder->rect();
}

// Empty when the control's caption or picture fits it, else what it needs.
inline QString cutOff(const QWidget *control)
{
    int needed = -1;
    if (const auto *button = qobject_cast<const QPushButton *>(control)) {
        // A button's sizeHint is never under the style's minimum width: its
        // text and icon are measured instead.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
        needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + icon;
    } else if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            return height <= label->height() ? QString() : QStringLiteral("%1 pixels high").arg(height);
        }
        needed = label->sizeHint().width();
    } else if (qobject_cast<const QAbstractButton *>(control)) {
        needed = control->sizeHint().width();
    } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        needed = group->title().isEmpty() ? -1 : group->minimumSizeHint().width();
    } else if (const auto *tabs = qobject_cast<const QTabWidget *>(control)) {
        needed = tabs->tabBar()->sizeHint().width();
    }
    return needed <= control->width() ? QString() : QStringLiteral("%1 pixels wide").arg(needed);
}

} // namespace Seen

// Call with QVERIFY(!QTest::currentTestFailed()) after.
inline void checkLaidOut(const LaidOut &laidOut, const std::function<QWidget *(const QString &)> &control)
{
    QList<const QWidget *> shown;
    for (const QString &name : laidOut.controls) {
        const QWidget *w = control(name);
        QVERIFY2(w, qPrintable(name));
        shown.append(w);
        for (const QWidget *holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect place = Seen::in(w, holder);
            QVERIFY2(Seen::room(holder).contains(place),
                     qPrintable(QStringLiteral("%1 at %2 leaves its %3 %4").arg(name, Seen::text(place),
                         QLatin1String(holder->metaObject()->className()), Seen::text(Seen::room(holder)))));
            if (holder->isWindow())
                break;
        }
        const QString needs = Seen::cutOff(w);
        QVERIFY2(needs.isEmpty(), qPrintable(QStringLiteral("%1 \"%2\" is cut off: it needs %3, it has %4")
                                                 .arg(name, w->property("text").toString(), needs,
                                                      Seen::text(w->geometry()))));
    }

    const auto isFramed = [&](const QString &a, const QString &b) {
        return laidOut.framed.contains(std::pair(a, b)) || laidOut.framed.contains(std::pair(b, a));
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget *a = shown[i];
            const QWidget *b = shown[j];
            // A control inside another one listed is held by it, not covering it.
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || isFramed(laidOut.controls[i], laidOut.controls[j]))
                continue;
            const QRect ra = Seen::in(a, a->window());
            const QRect rb = Seen::in(b, b->window());
            QVERIFY2(!ra.intersects(rb), qPrintable(QStringLiteral("%1 at %2 covers %3 at %4")
                                                        .arg(laidOut.controls[i], Seen::text(ra),
                                                             laidOut.controls[j], Seen::text(rb))));
        }
    }
    for (const auto &[frameName, insideName] : laidOut.framed) {
        const QWidget *frame = control(frameName);
        const QWidget *inside = control(insideName);
        QVERIFY2(frame && inside, qPrintable(frameName + QStringLiteral(" / ") + insideName));
        const QRect within = Seen::room(frame).translated(Seen::in(frame, frame->window()).topLeft());
        const QRect place = Seen::in(inside, inside->window());
        QVERIFY2(within.contains(place), qPrintable(QStringLiteral("%1 at %2 is not inside the frame %3 at %4")
                                                        .arg(insideName, Seen::text(place), frameName,
                                                             Seen::text(within))));
    }

    for (const QStringList &line : laidOut.readsInOrder) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QWidget *before = control(line[i - 1]);
            const QWidget *after = control(line[i]);
            QVERIFY2(before && after, qPrintable(line.join(QLatin1Char(' '))));
            const QRect a = Seen::in(before, before->window());
            const QRect b = Seen::in(after, after->window());
            const bool oneRow = a.top() <= b.bottom() && b.top() <= a.bottom();
            QVERIFY2(a.right() < b.left() && oneRow,
                     qPrintable(QStringLiteral("%1 at %2 does not read before %3 at %4")
                                    .arg(line[i - 1], Seen::text(a), line[i], Seen::text(b))));
        }
    }
}
