// The command line as main() reads it before Qt: what each argument list asks
// for, and whether the display Qt would open answers.
#include "CommandLine.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// Lets the Kind enum be held in a QTest data column and compared by QTEST; addColumn<Kind> needs
// the type registered.
Q_DECLARE_METATYPE(CommandLine::Request::Kind)

namespace {

using Kind = CommandLine::Request::Kind;

// Builds argv as main() would receive it: the program name first, each argument in the local 8-bit
// encoding, then a null pointer that argc does not count.
CommandLine::Request parsed(const QStringList &args)
{
    // The byte arrays own the characters argv points into, and they live until parse has returned.
    std::vector<QByteArray> storage{QByteArray("zozirovi")};
    for (const QString &arg : args)
        storage.push_back(arg.toLocal8Bit());
    // Pointers are taken only once storage is complete, so no later push_back on storage can move
    // the buffers under them.
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // With no arguments argc is 1, only the program name, and argv[1] is the null pointer.
    return CommandLine::parse(int(storage.size()), argv.data());
}

// An X display nobody serves on this machine.
constexpr char DeadDisplay[] = ":4711";

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parse_data();
    void parse();
    void display_data();
    void display();

private:
    // Serves as XDG_RUNTIME_DIR in display() and holds the listening socket; it is removed with
    // the test object.
    QTemporaryDir m_runtime;
    // -1 until socket() succeeds, so cleanupTestCase closes only a descriptor that was opened.
    int m_compositor = -1;
    // QT_QPA_PLATFORM as found before the display rows overwrite it; cleanupTestCase puts it back.
    QByteArray m_savedPlatform;
};

void TestCommandLine::initTestCase()
{
    // The display rows assume :4711 is dead; if the local X socket for it exists, a server there
    // could answer and those rows would mean nothing.
    QVERIFY2(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X4711")), "an X server serves :4711 here");
    QVERIFY(m_runtime.isValid());
    // A socket that listens where a compositor's would: connecting to it succeeds.
    m_compositor = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(m_compositor >= 0);
    // Zero-initialised, so the bytes after the copied path are null and the socket name ends
    // there.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Named wayland-test in the runtime directory: rows with WAYLAND_DISPLAY=wayland-test find it,
    // while wayland-gone names no socket at all.
    const QByteArray path = QFile::encodeName(m_runtime.filePath(QStringLiteral("wayland-test")));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    QCOMPARE(bind(m_compositor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // A listening socket accepts connections into its backlog without accept() ever being called,
    // which is all "answers" needs here.
    QCOMPARE(listen(m_compositor, 4), 0);
    m_savedPlatform = qgetenv("QT_QPA_PLATFORM");
}

void TestCommandLine::cleanupTestCase()
{
    if (m_compositor >= 0)
        close(m_compositor);
    qputenv("QT_QPA_PLATFORM", m_savedPlatform);
}

void TestCommandLine::parse_data()
{
    // args go to parse; kind, argument, platform and display are the expected Request fields, ""
    // meaning the field stays empty.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    QTest::newRow("nothing") << QStringList{} << Kind::Play << "" << "" << "";
    QTest::newRow("--help") << QStringList{"--help"} << Kind::Help << "" << "" << "";
    QTest::newRow("-h") << QStringList{"-h"} << Kind::Help << "" << "" << "";
    QTest::newRow("--version") << QStringList{"--version"} << Kind::Version << "" << "" << "";
    QTest::newRow("-v") << QStringList{"-v"} << Kind::Version << "" << "" << "";
    // Each value-taking option of Qt's consumes the next argument, so xcb, :3 and Z are not taken
    // as stray arguments; -style=fusion carries its value after the equals sign.
    QTest::newRow("Qt's options pass, with their values")
        << QStringList{"-platform", "xcb", "-display", ":3", "-reverse", "-style=fusion", "-qwindowtitle", "Z"}
        << Kind::Play << "" << "xcb" << ":3";
    QTest::newRow("Qt's options with two dashes") << QStringList{"--platform", "wayland", "--reverse"}
                                                  << Kind::Play << "" << "wayland" << "";
    // --version is consumed as the value of -qwindowtitle, so the request stays Play.
    QTest::newRow("a value is never read as an option") << QStringList{"-qwindowtitle", "--version"}
                                                        << Kind::Play << "" << "" << "";
    QTest::newRow("the last -display counts, as in Qt") << QStringList{"-display", ":1", "-display", ":2"}
                                                        << Kind::Play << "" << "" << ":2";
    QTest::newRow("--version after Qt's options") << QStringList{"-platform", "xcb", "--version"}
                                                  << Kind::Version << "" << "xcb" << "";
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << Kind::UnknownOption << "--fullscreen" << ""
                                    << "";
    // Parsing stops at the first fault, so the later --help is never reached.
    QTest::newRow("the first fault decides") << QStringList{"--bogus", "--help"} << Kind::UnknownOption
                                             << "--bogus" << "" << "";
    // Only whole option names are recognised: a prefix of -platform is reported as it was written.
    QTest::newRow("a Qt option cut short is unknown") << QStringList{"-plat", "xcb"} << Kind::UnknownOption
                                                      << "-plat" << "" << "";
    // The reported argument is the option left without a value, not the one before it.
    QTest::newRow("a Qt option without its value") << QStringList{"-reverse", "-platform"} << Kind::MissingValue
                                                   << "-platform" << "" << "";
    QTest::newRow("a file") << QStringList{"round.txt"} << Kind::UnexpectedArgument << "round.txt" << "" << "";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    const CommandLine::Request request = parsed(args);
    QTEST(request.kind, "kind");
    // The std::string fields are turned into QString so they compare with the row's string
    // literals.
    QTEST(QString::fromStdString(request.argument), "argument");
    QTEST(QString::fromStdString(request.platform), "platform");
    QTEST(QString::fromStdString(request.display), "display");
}

void TestCommandLine::display_data()
{
    // The environment as given (an empty value unsets it), the command line,
    // and what the one line says when nothing answers ("" when something does).
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");

    // Every failing message starts with this prefix and then names where X and where Wayland were
    // looked for.
    const QString none = QStringLiteral("zozirovi: no display to open: no X server answers at ");
    QTest::newRow("nothing set") << "" << "" << "" << QStringList{}
                                 << none + "DISPLAY (not set) and no Wayland compositor at WAYLAND_DISPLAY (not set)\n";
    QTest::newRow("an X server that does not answer")
        << DeadDisplay << "" << "" << QStringList{}
        << none + "DISPLAY=:4711 and no Wayland compositor at WAYLAND_DISPLAY (not set)\n";
    QTest::newRow("-display names the X server")
        << "" << "" << "" << QStringList{"-display", DeadDisplay}
        << none + "-display :4711 and no Wayland compositor at WAYLAND_DISPLAY (not set)\n";
    // WAYLAND_DISPLAY names the listening socket, so a connection succeeds and nothing is said
    // although X is dead.
    QTest::newRow("a compositor answers") << DeadDisplay << "wayland-test" << "" << QStringList{} << "";
    QTest::newRow("a compositor gone") << DeadDisplay << "wayland-gone" << "" << QStringList{}
                                       << none + "DISPLAY=:4711 and no Wayland compositor at WAYLAND_DISPLAY=wayland-gone\n";
    QTest::newRow("offscreen needs no server") << "" << "" << "offscreen" << QStringList{} << "";
    // With -platform xcb only X is tried, so the live compositor does not help; the message still
    // names both places.
    QTest::newRow("-platform xcb wants X, not the compositor")
        << DeadDisplay << "wayland-test" << "" << QStringList{"-platform", "xcb"}
        << none + "DISPLAY=:4711 and no Wayland compositor at WAYLAND_DISPLAY=wayland-test\n";
    // The command line's -platform overrides QT_QPA_PLATFORM=offscreen, so X is needed and
    // missing.
    QTest::newRow("-platform wins over QT_QPA_PLATFORM")
        << DeadDisplay << "" << "offscreen" << QStringList{"-platform", "xcb"}
        << none + "DISPLAY=:4711 and no Wayland compositor at WAYLAND_DISPLAY (not set)\n";
    QTest::newRow("QT_QPA_PLATFORM=wayland with a compositor") << "" << "wayland-test" << "wayland" << QStringList{}
                                                               << "";
    // Qt tries the semicolon-separated platforms in turn, with text after a colon passed as an
    // option; xcb fails, wayland answers, so nothing is said.
    QTest::newRow("Qt's list of platforms, the second answers")
        << DeadDisplay << "wayland-test" << "" << QStringList{"-platform", "xcb;wayland:option"} << "";
}

void TestCommandLine::display()
{
    QFETCH(QString, x11);
    QFETCH(QString, wayland);
    QFETCH(QString, qpaPlatform);
    QFETCH(QStringList, args);
    // An empty value unsets the variable rather than setting it to an empty string.
    const auto set = [](const char *name, const QString &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    };
    set("DISPLAY", x11);
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", qpaPlatform);
    // Cleared so the environment the test runs in cannot change which display is tried or whether
    // one answers.
    qunsetenv("WAYLAND_SOCKET");
    qunsetenv("XDG_SESSION_TYPE");
    // A bare WAYLAND_DISPLAY name is looked up in this directory, where initTestCase made the
    // socket.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // Each row sets every variable again, so what one row leaves in the environment does not reach
    // the next.
    QTEST(QString::fromStdString(CommandLine::missingDisplay(parsed(args))), "said");
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
