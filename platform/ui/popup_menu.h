#pragma once

// Pop-up menus built from a menu file of the skin:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Menu>
//     <Item name="configuration" textKey="configuration_text"/>
//     <Separator/>
//     <Menu textKey="more_text" icon="skins/more.svg">
//       <Item name="import_profile" textKey="import_profile_text"/>
//     </Menu>
//     <Item name="exit" textKey="exit_text" icon="skins/exit.png"/>
//   </Menu>
//
// An <Item> needs a name (the command) and shows the language text of its textKey (its name when
// it has none); a nested <Menu> is a sub-menu. Choosing an item posts kMsgMenuCommand (1027) to
// the owner window with the item's name as the message text.

#include <QMenu>
#include <QPointer>

namespace clicksmith {

class SkinWindow;

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    // Which edge of the menu lies on the anchor; the defaults are left and top (the menu opens to
    // the right of and below the anchor).
    enum Align { AlignLeft = 2, AlignTop = 4, AlignRight = 8, AlignBottom = 16 };

    // Closes the menu the owner still has open, builds the new one and shows it at `anchor`
    // (screen coordinates), kept on the screen: flipped above the anchor when it would run off
    // the bottom, to its left when it would run off the right. Returns it, or nullptr (logged,
    // with *error) when the file cannot be read. The menu belongs to the owner and deletes itself
    // once closed.
    static PopupMenu* open(SkinWindow* owner, const QString& file, QPoint anchor,
                           int flags = AlignLeft | AlignTop, QString* error = nullptr);

    // Where a menu of `size` goes for `anchor` and `flags` within `screen`.
    static QRect place(QSize size, QPoint anchor, int flags, const QRect& screen);

    // The action of the item `name`, in sub-menus too.
    QAction* item(const QString& name) const;

    // Far above any real menu file; a larger one, or one that is no regular file, is refused.
    static constexpr qint64 kMaxFileBytes = qint64(256) << 10;

    // Builds a throwaway menu from a menu file's text: false, with *error, when it is broken.
    static bool check(const QByteArray& xml, QString* error);

private:
    explicit PopupMenu(SkinWindow* owner);
    bool build(QMenu* menu, const QString& file, QString* error);
    bool buildFrom(QMenu* menu, const QByteArray& bytes, const QString& path, QString* error);

    QPointer<SkinWindow> m_owner;
};

} // namespace clicksmith
