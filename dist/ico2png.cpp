// Build-time tool: writes the image of one size out of a multi-image icon file
// as a PNG. It never resamples, so every installed icon is the artwork itself;
// a size the icon does not hold is an error.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    bool isNumber = false;
    const int side = args.size() == 4 ? args.at(2).toInt(&isNumber) : 0;
    if (!isNumber || side <= 0) {
        err << "usage: ico2png ICON SIZE OUTPUT.png\n";
        return 2;
    }

    QImageReader reader(args.at(1));
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.size() != QSize(side, side))
            continue;
        if (!image.convertToFormat(QImage::Format_ARGB32).save(args.at(3), "PNG")) {
            err << "ico2png: cannot write " << args.at(3) << '\n';
            return 1;
        }
        return 0;
    }
    err << "ico2png: " << args.at(1) << " holds no " << side << "x" << side << " image ("
        << (count > 0 ? QStringLiteral("%1 images").arg(count) : reader.errorString()) << ")\n";
    return 1;
}
