#include "app/msg_wnd.h"

#include "app/shell_names.h"
#include "platform/ui/language.h"
#include "platform/ui/skin.h"

#include <QLabel>

namespace clicksmith {

namespace {

// A zero-width space: where a word-wrapped label may break a line that has no blank.
constexpr QChar kWrapHere(0x200B);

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

// Messages that ask nothing: their box has OK alone.
constexpr const char* kNotices[] = {
    names::kNoConnectDeviceText,
    names::kImportProfileFailText,
    names::kExportProfileFailText,
    "one_left_click_text",
    "no_name_text",
    "same_macro_dir_text",
    "same_macro_text",
};

int Run(SkinWindow* owner, CMsgWnd& box) {
    Cover cover(owner);
    if (!box.create(owner, Qt::Dialog)) {
        qCWarning(lcUi).noquote() << "a message cannot be shown:" << box.errorString();
        return 0;
    }
    box.centerWindow();
    return box.showModal() == 1 ? 1 : 0;
}

} // namespace

bool CMsgWnd::IsNotice(const QString& textKey) {
    for (const char* key : kNotices)
        if (textKey == QLatin1String(key))
            return true;
    return false;
}

void CMsgWnd::initWindow() {
    // The labels hold keys and show their texts, so the box follows the language file.
    if (auto* title = find<QLabel>(QLatin1String(names::kLabelTitle)))
        clicksmith::setTextKey(title, m_titleKey);
    if (auto* text = find<QLabel>(QLatin1String(names::kLabelString))) {
        clicksmith::setTextKey(text, m_textKey);
        if (!m_args.isEmpty()) {
            // Filled by hand: a translation without the placeholder shows its text unchanged.
            QString filled = Language::global().text(m_textKey);
            // Lines with spaces wrap and keep every word. A file's path may wrap after each
            // folder: the user needs all of it to find the file. A name without spaces cannot
            // wrap: one too long for the box is elided instead.
            const int room = text->width() * 4 / 5;
            for (int i = 0; i < m_args.size(); ++i) {
                QStringList lines = m_args[i].split(u'\n');
                for (QString& line : lines) {
                    if (line.contains(u' '))
                        continue;
                    if (line.contains(u'/'))
                        line.replace(u'/', QStringLiteral("/") + kWrapHere);
                    else
                        line = text->fontMetrics().elidedText(line, Qt::ElideMiddle, room);
                }
                filled.replace(QStringLiteral("%%1").arg(i + 1), lines.join(u'\n'));
            }
            text->setText(filled);
        }
        text->setWordWrap(true);
        GrowToFit(text);
    }
    if (m_notice)
        if (auto* cancel = find<QWidget>(QLatin1String(names::kCancelBtn)))
            cancel->hide();
    setWindowTitle(Language::global().text(m_titleKey));
}

void CMsgWnd::GrowToFit(QLabel* text) {
    // A long message (a file's path, a translation) makes the box taller instead of being cut.
    text->ensurePolished(); // measured in the style sheet's font
    const int extra = text->heightForWidth(text->width()) - text->height();
    QWidget* box = form();
    if (extra <= 0 || !box)
        return;
    text->resize(text->width(), text->height() + extra);
    if (auto* row = find<QWidget>(QLatin1String(names::kButtonRow)))
        row->move(row->x(), row->y() + extra);
    if (auto* frame = find<QWidget>(QLatin1String(names::kDialogFrame)))
        frame->resize(frame->width(), frame->height() + extra);
    box->setFixedHeight(box->height() + extra);
    resize(width(), height() + extra);
}

void CMsgWnd::notify(const Notification& n) {
    if (!n.is(ntype::kClick))
        return;
    if (n.from(names::kOkBtn))
        close(1);
    else if (n.from(names::kCancelBtn) || n.from(names::kExitBtn))
        close(0);
}

int CMsgWnd::Ask(SkinWindow* owner, const QString& titleKey, const QString& textKey,
                 const QStringList& args) {
    CMsgWnd box(titleKey, textKey);
    box.setArguments(args);
    box.setNotice(IsNotice(textKey));
    return Run(owner, box);
}

void CMsgWnd::Tell(SkinWindow* owner, const QString& titleKey, const QString& textKey,
                   const QStringList& args) {
    CMsgWnd box(titleKey, textKey);
    box.setArguments(args);
    box.setNotice(true);
    Run(owner, box);
}

} // namespace clicksmith
