/*
 * Parses image strings into a skin path and an optional rectangle, and paints the picture behind a
 * widget through an event filter owned by it. parse takes a string without '=' as a bare path.
 * Otherwise it scans whitespace-separated key='value' pairs, rejecting unknown or repeated keys,
 * unquoted values and a missing res. setBackgroundImage parses the string, deletes any earlier
 * painter found by its object name, and attaches a BackgroundImage. That painter loads the file
 * once and draws it on each Paint event before the control paints.
 */
#include "image_string.h"

#include "skin.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

#include <memory>

namespace clicksmith {

namespace {

// Right and bottom are exclusive edges: "250,0,280,30" becomes QRect(250,0,30,30). Every value
// must be a non-negative integer.
std::optional<QRect> parseDest(QStringView value) {
    const auto parts = value.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    // Zero or negative width or height is rejected, so "5,0,5,10" fails.
    if (v[2] <= v[0] || v[3] <= v[1])
        return std::nullopt;
    return QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]);
}

} // namespace

std::optional<ImageString> ImageString::parse(QStringView text, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<ImageString> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    text = text.trimmed();
    if (text.isEmpty())
        return fail(QStringLiteral("empty image string"));
    // For example "skins/lock.png" is a bare res; a quote without any '=' is an error.
    if (!text.contains(u'=')) {
        if (text.contains(u'\'') || text.contains(u'"'))
            return fail(QStringLiteral("stray quote in '%1'").arg(text));
        return ImageString{text.toString(), std::nullopt};
    }

    ImageString image;
    bool haveRes = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        // The key is whatever precedes the next '=', trimmed.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return fail(QStringLiteral("'%1' has no value").arg(text.mid(i)));
        const QStringView key = text.mid(i, eq - i).trimmed();
        qsizetype q = eq + 1;
        if (q >= text.size() || (text[q] != u'\'' && text[q] != u'"'))
            return fail(QStringLiteral("the value of '%1' is not quoted").arg(key));
        // The value ends at the next quote of the same kind, so res="it's.png" keeps its
        // apostrophe.
        const qsizetype end = text.indexOf(text[q], q + 1);
        if (end < 0)
            return fail(QStringLiteral("the value of '%1' has no closing quote").arg(key));
        const QStringView value = text.mid(q + 1, end - q - 1);
        i = end + 1;
        // Pairs must be separated by whitespace: "res='a'dest='1,1,2,2'" fails here.
        if (i < text.size() && !text[i].isSpace())
            return fail(QStringLiteral("no space after the value of '%1'").arg(key));

        if (key == u"res") {
            if (haveRes)
                return fail(QStringLiteral("res given twice"));
            if (value.trimmed().isEmpty())
                return fail(QStringLiteral("res is empty"));
            image.res = value.trimmed().toString();
            haveRes = true;
        } else if (key == u"dest") {
            if (image.dest)
                return fail(QStringLiteral("dest given twice"));
            image.dest = parseDest(value);
            if (!image.dest)
                return fail(QStringLiteral("dest '%1' is not left,top,right,bottom").arg(value));
        } else {
            // Also reached for an empty key, as in "='x'".
            return fail(QStringLiteral("unknown attribute '%1'").arg(key));
        }
    }
    if (!haveRes)
        return fail(QStringLiteral("no res in '%1'").arg(text));
    return image;
}

namespace {

constexpr char kPainterName[] = "clicksmith_background_image";

// Paints before the control's own paint event, as a filter on it.
class BackgroundImage : public QObject {
public:
    BackgroundImage(QWidget* control, ImageString image)
        : QObject(control), m_image(std::move(image)) {
        // The fixed object name lets setBackgroundImage find and replace this painter.
        setObjectName(QLatin1String(kPainterName));
        const QString path = Skin::filePath(m_image.res);
        // An SVG is chosen by extension and rendered scaled to the target on each paint. Any other
        // file is loaded as a pixmap and stretched to the target.
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            m_svg = std::make_unique<QSvgRenderer>(path);
            if (!m_svg->isValid())
                m_svg.reset();
        } else {
            m_pixmap.load(path);
        }
        // The filter is still installed when nothing loaded; it then draws nothing.
        if (!m_svg && m_pixmap.isNull())
            qCWarning(lcUi, "image '%s' cannot be read", qPrintable(path));
        control->installEventFilter(this);
        control->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* control = static_cast<QWidget*>(watched);
            const QRect target = m_image.dest.value_or(control->rect());
            QPainter p(control);
            if (m_svg)
                m_svg->render(&p, QRectF(target));
            else if (!m_pixmap.isNull())
                p.drawPixmap(target, m_pixmap);
        }
        // Returning false lets the control's own paint event run after, drawing on top of the
        // image.
        return false;
    }

private:
    ImageString m_image;
    QPixmap m_pixmap;
    std::unique_ptr<QSvgRenderer> m_svg;
};

} // namespace

bool setBackgroundImage(QWidget* control, const QString& imageString) {
    if (!control)
        return false;
    std::optional<ImageString> image;
    // An empty or whitespace-only string means removal, which needs no parse.
    if (!imageString.trimmed().isEmpty()) {
        QString error;
        image = ImageString::parse(imageString, &error);
        if (!image) {
            qCWarning(lcUi, "image string rejected: %s", qPrintable(error));
            return false;
        }
    }
    // Deleting the old painter removes its event filter; when there is none, the delete is of null
    // and does nothing.
    delete control->findChild<QObject*>(QLatin1String(kPainterName), Qt::FindDirectChildrenOnly);
    if (image)
        new BackgroundImage(control, *image);
    else
        control->update();
    return true;
}

} // namespace clicksmith
