// skinrender: draws the skin's SVG pictures into the PNG files the layouts and image strings name.
//
//   skinrender MANIFEST SVG_FOLDER OUTPUT_FOLDER
//
// Each line of MANIFEST names one picture: "<output.png> <drawing.svg> [<width> <height>]", the
// output relative to OUTPUT_FOLDER, the drawing relative to SVG_FOLDER, the size in pixels (the
// drawing's own size when left out). Empty lines and lines starting with '#' are skipped. Every
// picture is attempted; the exit code is 1 when any of them failed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

struct Entry {
    QString output;
    QString drawing;
    QSize size; // invalid: the drawing's own size
    int line = 0;
};

void complain(const QString& text) {
    std::fprintf(stderr, "skinrender: %s\n", qPrintable(text));
}

bool readManifest(const QString& path, QList<Entry>* entries) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        complain(QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    QTextStream text(&in);
    int lineNumber = 0;
    bool ok = true;
    while (!text.atEnd()) {
        const QString line = text.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Entry e;
        e.line = lineNumber;
        if (fields.size() == 2 || fields.size() == 4) {
            e.output = fields[0];
            e.drawing = fields[1];
        }
        if (fields.size() == 4) {
            bool okW = false;
            bool okH = false;
            e.size = QSize(fields[2].toInt(&okW), fields[3].toInt(&okH));
            if (!okW || !okH || e.size.isEmpty())
                e.output.clear();
        }
        if (e.output.isEmpty()) {
            complain(QStringLiteral("%1:%2: expected '<output.png> <drawing.svg> [<w> <h>]'")
                         .arg(path)
                         .arg(lineNumber));
            ok = false;
            continue;
        }
        entries->append(e);
    }
    return ok;
}

bool render(const Entry& e, const QDir& svgFolder, const QDir& outFolder) {
    const QString source = svgFolder.filePath(e.drawing);
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        complain(QStringLiteral("line %1: %2 is not a readable SVG").arg(e.line).arg(source));
        return false;
    }
    const QSize size = e.size.isValid() ? e.size : svg.defaultSize();
    if (size.isEmpty()) {
        complain(QStringLiteral("line %1: %2 has no size").arg(e.line).arg(source));
        return false;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();

    const QString target = outFolder.filePath(e.output);
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!image.save(target, "PNG")) {
        complain(QStringLiteral("line %1: cannot write %2").arg(e.line).arg(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A build step: no display is needed or wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        complain(QStringLiteral("usage: skinrender MANIFEST SVG_FOLDER OUTPUT_FOLDER"));
        return 2;
    }
    QList<Entry> entries;
    bool ok = readManifest(args[1], &entries);
    const QDir svgFolder(args[2]);
    const QDir outFolder(args[3]);
    for (const Entry& e : entries)
        ok = render(e, svgFolder, outFolder) && ok;
    return ok ? 0 : 1;
}
