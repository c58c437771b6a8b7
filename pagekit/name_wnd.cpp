#include "pagekit/name_wnd.h"

#include "app/msg_wnd.h"
#include "pagekit/dialog_cover.h"
#include "platform/ui/language.h"
#include "platform/ui/skin.h"

#include <QLabel>
#include <QLineEdit>

namespace clicksmith {

CNameWnd::CNameWnd(NameRules rules, const NameDialogTexts& texts)
    : m_rules(std::move(rules)), m_texts(texts), m_name(m_rules.initial()) {}

void CNameWnd::initWindow() {
    const int mode = int(m_rules.mode());
    if (auto* title = find<QLabel>(QStringLiteral("label_title")))
        setTextKey(title, QLatin1String(m_texts.title[mode]));
    if (auto* caption = find<QLabel>(QStringLiteral("label_string")))
        setTextKey(caption, QLatin1String(m_texts.label[mode]));
    setWindowTitle(Language::global().text(QLatin1String(m_texts.title[mode])));
    if (auto* edit = find<QLineEdit>(QStringLiteral("edit_name"))) {
        edit->setText(m_proposed.isEmpty() ? m_rules.initial() : m_proposed);
        edit->selectAll();
        edit->setFocus();
    }
}

void CNameWnd::notify(const Notification& n) {
    if (!n.is(ntype::kClick))
        return;
    if (n.from("ok_btn"))
        accept();
    else if (n.from("cancel_btn") || n.from("exit_btn"))
        close(0);
}

void CNameWnd::accept() {
    auto* edit = find<QLineEdit>(QStringLiteral("edit_name"));
    const QString typed = edit ? edit->text() : QString();
    const NameVerdict verdict = m_rules.check(typed);
    if (verdict == NameVerdict::kUnchanged) {
        close(0);
    } else if (verdict == NameVerdict::kAccepted) {
        m_name = NameRules::accepted(typed);
        close(1);
    } else {
        // The dialog stays open with what was typed.
        CMsgWnd::Ask(this, QStringLiteral("warning_title_text"),
                     QLatin1String(NameRefusalTextKey(verdict)));
        if (edit)
            edit->setFocus();
    }
}

std::optional<QString> CNameWnd::run(SkinWindow* owner) {
    const DialogCover cover(owner);
    if (!create(owner, Qt::Dialog)) {
        qCWarning(lcUi).noquote() << "the name dialog cannot be shown:" << errorString();
        return std::nullopt;
    }
    centerWindow();
    if (showModal() != 1)
        return std::nullopt;
    return m_name;
}

} // namespace clicksmith
