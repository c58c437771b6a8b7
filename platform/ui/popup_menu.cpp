/*
 * Builds pop-up menus from skin menu XML and places them on screen. open closes the owner's
 * previous menu, builds a new PopupMenu through build and buildFrom, then positions it with place,
 * which runs placeAxis once per axis. check parses the same way into a throwaway menu. buildFrom
 * keeps a stack of the menus being filled, and each item's triggered signal posts kMsgMenuCommand
 * with the item's name to the owner while it still exists.
 */
#include "popup_menu.h"

#include "language.h"
#include "post.h"
#include "skin.h"
#include "skin_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QXmlStreamReader>

#include <algorithm>

namespace clicksmith {

namespace {

// Object name that marks the owner's open menu, so the next open can find and close it.
constexpr char kOpenMenuName[] = "clicksmith_popup_menu";

// An empty icon attribute gives a null icon, so the entry shows no image.
QIcon skinIcon(const QString& res) {
    return res.isEmpty() ? QIcon() : QIcon(Skin::filePath(res));
}

// One axis: the menu starts at the anchor (forward) or ends there; flipped when it does not fit
// on that side and fits better on the other, then held inside the screen.
int placeAxis(int anchor, int length, bool forward, int low, int high) {
    const int after = high - anchor; // room from the anchor to the far edge
    const int before = anchor - low; // room from the near edge to the anchor
    // Example: anchor 700, length 300, low 0, high 800: after is 100, less than 300, and before is
    // 700, so the menu flips and starts at 400.
    if (forward && length > after && before > after)
        forward = false;
    else if (!forward && length > before && after > before)
        forward = true;
    int start = forward ? anchor : anchor - length;
    // If the length exceeds the whole span, high - length falls below low, the max wins and the
    // menu starts at low, running past the far edge.
    start = std::min(start, high - length);
    return std::max(start, low);
}

} // namespace

PopupMenu::PopupMenu(SkinWindow* owner) : QMenu(owner), m_owner(owner) {
    setObjectName(QLatin1String(kOpenMenuName));
    setAttribute(Qt::WA_DeleteOnClose);
}

QRect PopupMenu::place(QSize size, QPoint anchor, int flags, const QRect& screen) {
    // With both AlignLeft and AlignRight set, left wins; likewise top wins over bottom.
    const bool right = !(flags & AlignRight) || (flags & AlignLeft);
    const bool down = !(flags & AlignBottom) || (flags & AlignTop);
    // QRect's right() and bottom() are the last pixel inside, so adding 1 makes high one past the
    // edge, as placeAxis expects.
    const int x = placeAxis(anchor.x(), size.width(), right, screen.left(), screen.right() + 1);
    const int y = placeAxis(anchor.y(), size.height(), down, screen.top(), screen.bottom() + 1);
    return QRect(QPoint(x, y), size);
}

bool PopupMenu::check(const QByteArray& xml, QString* error) {
    // The menu is never shown, so a null owner is enough; the literal "menu" stands as the path in
    // error messages.
    PopupMenu menu(nullptr);
    return menu.buildFrom(&menu, xml, QStringLiteral("menu"), error);
}

bool PopupMenu::build(QMenu* root, const QString& file, QString* error) {
    const QString path = Skin::filePath(file);
    QString why;
    const auto bytes = Skin::readFile(path, kMaxFileBytes, &why);
    // error must point to a string; open passes its own.
    if (!bytes) {
        *error = QStringLiteral("menu %1").arg(why);
        return false;
    }
    return buildFrom(root, *bytes, path, error);
}

bool PopupMenu::buildFrom(QMenu* root, const QByteArray& bytes, const QString& path,
                          QString* error) {
    QXmlStreamReader xml(bytes);
    QList<QMenu*> stack; // the menu that receives the next element; empty before the root
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        // A closing Menu tag pops the stack; one past the root finds it empty and is ignored.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Menu")) {
            if (!stack.isEmpty())
                stack.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        const QString name = a.value(QLatin1String("name")).toString();
        const QString textKey = a.value(QLatin1String("textKey")).toString();
        QString text = textKey.isEmpty() ? name : Language::global().text(textKey);
        text.replace(QLatin1Char('&'), QLatin1String("&&")); // shown as written, no shortcut
        if (xml.name() == QLatin1String("Menu")) {
            // The first Menu element is the root itself and fills root; each later one becomes a
            // sub-menu of the menu on top of the stack.
            if (stack.isEmpty()) {
                stack.append(root);
            } else {
                QMenu* sub = stack.last()->addMenu(
                    skinIcon(a.value(QLatin1String("icon")).toString()), text);
                sub->setObjectName(name);
                stack.append(sub);
            }
        } else if (stack.isEmpty()) {
            // raiseError ends the loop, and the error is reported below with its line.
            xml.raiseError(QStringLiteral("the root element must be <Menu>"));
        } else if (xml.name() == QLatin1String("Separator")) {
            stack.last()->addSeparator();
            // skipCurrentElement reads to the matching end tag, so any children of a Separator or
            // Item are ignored.
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("Item")) {
            if (name.isEmpty()) {
                qCWarning(lcUi, "%s:%lld: item without a name left out", qPrintable(path),
                          xml.lineNumber());
            } else {
                QAction* action = stack.last()->addAction(
                    skinIcon(a.value(QLatin1String("icon")).toString()), text);
                action->setObjectName(name);
                // The owner is held through a QPointer, so a command chosen after the owner is
                // gone is dropped.
                connect(action, &QAction::triggered, this, [this, name] {
                    if (m_owner)
                        post(m_owner, kMsgMenuCommand, 0, 0, name);
                });
            }
            xml.skipCurrentElement();
        } else {
            xml.raiseError(QStringLiteral("unknown element <%1>").arg(xml.name()));
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

PopupMenu* PopupMenu::open(SkinWindow* owner, const QString& file, QPoint anchor, int flags,
                           QString* error) {
    if (!owner)
        return nullptr;
    for (QMenu* previous :
         owner->findChildren<QMenu*>(QLatin1String(kOpenMenuName), Qt::FindDirectChildrenOnly)) {
        previous->close();
        previous->deleteLater();
        previous->setObjectName(QString()); // gone for the next search already
    }
    auto* menu = new PopupMenu(owner);
    QString why;
    if (!menu->build(menu, file, &why)) {
        qCWarning(lcUi).noquote() << "menu cannot be built:" << why;
        if (error)
            *error = why;
        delete menu;
        return nullptr;
    }
    // With no screen at all, the area is a 1x1 rect at the anchor, and place then puts the menu's
    // corner on the anchor.
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(anchor, QSize(1, 1));
    menu->popup(place(menu->sizeHint(), anchor, flags, area).topLeft());
    return menu;
}

QAction* PopupMenu::item(const QString& name) const {
    // findChild searches recursively, and each sub-menu is a child of its parent menu, so nested
    // items are found too.
    return findChild<QAction*>(name);
}

} // namespace clicksmith
