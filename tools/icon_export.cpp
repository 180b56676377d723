// Writes icon "A" into a hicolor icon theme folder at build time: its own 32 x 32 picture, the
// same picture enlarged pixel for pixel to 64, 128 and 256, and a scalable SVG of squares, so
// that every size a desktop asks for stays as sharp as the original.
//   icon_export SOURCE.xpm THEME_FOLDER ICON_NAME
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int Enlargements[] = {2, 4, 8};

bool WritePng(const QImage& picture, const QString& theme, const QString& name) {
    const QString folder =
        QStringLiteral("%1/%2x%3/apps").arg(theme).arg(picture.width()).arg(picture.height());
    return QDir().mkpath(folder) && picture.save(folder + QLatin1Char('/') + name + ".png", "PNG");
}

// One rectangle per run of equal pixels in a row; transparent pixels are left out.
bool WriteSvg(const QImage& picture, const QString& theme, const QString& name) {
    const QString folder = theme + QStringLiteral("/scalable/apps");
    QFile file(folder + QLatin1Char('/') + name + ".svg");
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width() << "\" height=\""
        << picture.height() << "\" viewBox=\"0 0 " << picture.width() << ' ' << picture.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < picture.height(); ++y) {
        int x = 0;
        while (x < picture.width()) {
            const QRgb pixel = picture.pixel(x, y);
            int end = x + 1;
            while (end < picture.width() && picture.pixel(end, y) == pixel) {
                ++end;
            }
            if (qAlpha(pixel) != 0) {
                out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(pixel).name() << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    return file.flush() && out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_export SOURCE.xpm THEME_FOLDER ICON_NAME\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "icon_export: can't read %s\n", argv[1]);
        return 1;
    }
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    const QString theme = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    bool written = WritePng(picture, theme, name) && WriteSvg(picture, theme, name);
    for (const int factor : Enlargements) {
        written = written && WritePng(picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio,
                                                     Qt::FastTransformation),
                                      theme, name);
    }
    if (!written) {
        std::fprintf(stderr, "icon_export: can't write the icons into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
