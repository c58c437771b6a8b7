/*
 * Runs the shortcut dialog on top of a ShortcutCapture, which holds the modifiers and the key.
 * setShortcut seeds the capture before the window is built. initWindow binds the four check boxes
 * and the key field to it and loads the input hook through the replaceable loader. notify starts
 * capture when the key field gains focus and stops it when the field loses focus. While capture
 * runs, each hook key message comes back through handleCustomMessage, which passes it to the
 * capture and redraws the field, while the event filter keeps typed input out of the field.
 */
#include "buttons/shortcut_wnd.h"

#include "platform/ui/language.h"
#include "platform/ui/post.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QLoggingCategory>

namespace clicksmith {

namespace {

Q_LOGGING_CATEGORY(lcShortcut, "clicksmith.shortcut", QtWarningMsg)

} // namespace

// The default loader asks InputHookLibrary for its default hook; it is called only in initWindow,
// so setHookLoader can replace it until then.
CShortcutWnd::CShortcutWnd(const KeyboardLayout& layout)
    : m_hookLoader([] { return std::unique_ptr<InputHook>(InputHookLibrary::LoadDefault()); }),
      m_capture(layout) {}

CShortcutWnd::~CShortcutWnd() {
    // Stopped while m_hook is still alive; the capture reaches the hook through the pointer handed
    // over in initWindow.
    m_capture.stop();
}

void CShortcutWnd::setShortcut(uint8_t modifiers, uint8_t key) {
    m_capture.setModifiers(modifiers);
    m_capture.setKey(key);
}

void CShortcutWnd::setHookLoader(std::function<std::unique_ptr<InputHook>()> loader) {
    m_hookLoader = std::move(loader);
}

void CShortcutWnd::initWindow() {
    // Check boxes check_flag_1 to check_flag_4 map to capture flags 0 to 3; a box missing from the
    // skin leaves its slot null, and notify never matches a null slot because it requires a
    // non-null sender.
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = find<QCheckBox>(QStringLiteral("check_flag_%1").arg(i + 1));
        if (m_flags[i])
            m_flags[i]->setChecked(m_capture.flag(i));
    }
    m_editKey = find<QLineEdit>(QStringLiteral("edit_key"));
    if (m_editKey) {
        // The field shows the captured key's name; typed characters must not land in it, and
        // Tab or Escape are keys to capture like any other.
        m_editKey->setReadOnly(true);
        m_editKey->installEventFilter(this);
    }
    // Shows the key seeded by setShortcut before the hook is even loaded.
    ShowKey();

    // A null loader, or one that returns null, leaves the capture without a hook; the canCapture
    // check below then decides whether the field is disabled.
    m_hook = m_hookLoader ? m_hookLoader() : nullptr;
    m_capture.setHook(m_hook.get());
    if (!m_capture.canCapture()) {
        // With no hook at all the logged error text is empty.
        qCDebug(lcShortcut, "GetError:%s", qPrintable(m_hook ? m_hook->errorString() : QString()));
        ShowCaptureUnavailable();
    }
}

void CShortcutWnd::notify(const Notification& n) {
    if (n.is(ntype::kClick)) {
        OnClick(n);
    } else if (n.is(ntype::kCheckClick)) {
        for (int i = 0; i < 4; ++i) {
            // Only the box that sent the click updates its flag; non-zero wParam means checked.
            if (n.sender && n.sender == m_flags[i])
                m_capture.setFlag(i, n.wParam != 0);
        }
    } else if (n.is(ntype::kSetFocus) && n.from("edit_key")) {
        // Capture starts only on focus; focusGained gets the post function and this window as
        // target, and that is how key messages arrive at handleCustomMessage. If starting fails,
        // the field is disabled with the reason.
        if (m_capture.canCapture() &&
            !m_capture.focusGained(clicksmith_ui_post, postTarget(this))) {
            qCWarning(lcShortcut).noquote()
                << "keyboard hook not installed:" << m_hook->errorString();
            ShowCaptureUnavailable();
        }
    } else if (n.is(ntype::kKillFocus) && n.from("edit_key")) {
        // Leaving the field ends capture, so keys pressed elsewhere in the dialog are not taken as
        // the shortcut.
        m_capture.stop();
    }
}

void CShortcutWnd::OnClick(const Notification& n) {
    // 1 is the accepted result on which callers read modifiers() and key(); cancel and exit both
    // give 0.
    if (n.from("ok_btn"))
        close(1);
    else if (n.from("cancel_btn") || n.from("exit_btn"))
        close(0);
}

void CShortcutWnd::handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam, const QString&) {
    if (msg != kHookKeyMessage)
        return;
    qCDebug(lcShortcut, "%llx,%llx", static_cast<long long>(wParam),
            static_cast<long long>(lParam));
    // The capture turns the hook's wParam into the key it records, and ShowKey then shows that
    // key's name.
    const uint8_t key = m_capture.keyEvent(wParam);
    qCDebug(lcShortcut, "iUsageID=%d", key);
    ShowKey();
}

void CShortcutWnd::hideEvent(QHideEvent* e) {
    // However the dialog ends, the hook stops reporting with it.
    m_capture.stop();
    SkinWindow::hideEvent(e);
}

bool CShortcutWnd::eventFilter(QObject* watched, QEvent* event) {
    // Swallowing presses, releases and shortcut overrides on the key field keeps keys such as Tab
    // or Escape from acting on the dialog; events for other objects go to the base filter.
    if (watched == m_editKey) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return SkinWindow::eventFilter(watched, event);
}

void CShortcutWnd::ShowKey() {
    if (m_editKey)
        m_editKey->setText(Language::global().text(m_capture.keyTextKey()));
}

void CShortcutWnd::ShowCaptureUnavailable() {
    if (!m_editKey)
        return;
    const QString why = Language::global().text(QStringLiteral("shortcut_no_capture_text"));
    const QString keyText = Language::global().text(m_capture.keyTextKey());
    // With a key set, its name stays visible beside the reason as "<key name> (<reason>)"; with no
    // key name, only the reason is shown.
    m_editKey->setText(keyText.isEmpty() ? why : QStringLiteral("%1 (%2)").arg(keyText, why));
    m_editKey->setToolTip(why);
    m_editKey->setEnabled(false);
}

} // namespace clicksmith
