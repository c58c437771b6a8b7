#include "app/msg_wnd.h"

#include "app/shell_names.h"
#include "platform/ui/language.h"
#include "platform/ui/skin.h"

#include <QLabel>

namespace clicksmith {

namespace {

// Shown while a modal box runs over the owner, and hidden again however the box ends.
class Cover {
public:
    explicit Cover(SkinWindow* owner)
        : m_cover(owner ? owner->findChild<QWidget*>(QLatin1String(names::kDisableWindowVer))
                        : nullptr) {
        if (m_cover)
            m_cover->setVisible(true);
    }
    ~Cover() {
        if (m_cover)
            m_cover->setVisible(false);
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

private:
    QPointer<QWidget> m_cover;
};

} // namespace

void CMsgWnd::initWindow() {
    // The labels hold keys and show their texts, so the box follows the language file.
    if (auto* title = find<QLabel>(QLatin1String(names::kLabelTitle)))
        clicksmith::setTextKey(title, m_titleKey);
    if (auto* text = find<QLabel>(QLatin1String(names::kLabelString))) {
        if (m_text.isEmpty())
            clicksmith::setTextKey(text, m_textKey);
        else
            text->setText(m_text);
        text->setWordWrap(true);
    }
    setWindowTitle(Language::global().text(m_titleKey));
}

void CMsgWnd::notify(const Notification& n) {
    if (!n.is(ntype::kClick))
        return;
    if (n.from(names::kOkBtn))
        close(1);
    else if (n.from(names::kCancelBtn) || n.from(names::kExitBtn))
        close(0);
}

int CMsgWnd::Ask(SkinWindow* owner, const QString& titleKey, const QString& textKey) {
    CMsgWnd box(titleKey, textKey);
    return box.Run(owner);
}

int CMsgWnd::AskText(SkinWindow* owner, const QString& titleKey, const QString& text) {
    CMsgWnd box(titleKey, QString());
    box.m_text = text;
    return box.Run(owner);
}

int CMsgWnd::Run(SkinWindow* owner) {
    Cover cover(owner);
    if (!create(owner, Qt::Dialog)) {
        qCWarning(lcUi).noquote() << "the message" << (m_text.isEmpty() ? m_textKey : m_text)
                                  << "cannot be shown:" << errorString();
        return 0;
    }
    centerWindow();
    return showModal() == 1 ? 1 : 0;
}

} // namespace clicksmith
