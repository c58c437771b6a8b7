#pragma once

// Image strings name a picture of the skin and where to draw it inside a control:
//
//   res='skins/lock.png' dest='250,0,280,30'
//
// `res` is relative to the skin folder (required; a string without any '=' is taken as `res`
// alone), `dest` gives left, top, right and bottom in the control's pixels (optional: the whole
// control). Values are quoted with ' or ". Anything else is malformed and rejected.

#include <QRect>
#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

namespace clicksmith {

struct ImageString {
    QString res;
    std::optional<QRect> dest;

    static std::optional<ImageString> parse(QStringView text, QString* error = nullptr);
    bool operator==(const ImageString&) const = default;
};

// Draws the image of `imageString` behind the control's own painting (a label's text stays on
// top). An empty string removes it. False, and nothing changes, when the string is malformed; a
// picture that cannot be read draws nothing and is logged.
bool setBackgroundImage(QWidget* control, const QString& imageString);

} // namespace clicksmith
