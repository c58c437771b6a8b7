#pragma once

// The one modal message box: a title and a message given as language keys, OK / cancel / close.
//
//   if (CMsgWnd::Ask(this, "warning_title_text", "delete_macro_text") == 1) ...
//
// Ask shows the owner's cover `disable_window_ver` while the box is open and hides it on every
// way out.

#include "device/firmware_check.h"
#include "platform/ui/skin_window.h"

#include <QPointer>

class QLabel;

namespace clicksmith {

class CMsgWnd : public SkinWindow {
    Q_OBJECT
public:
    CMsgWnd() = default;
    CMsgWnd(QString titleKey, QString textKey)
        : m_titleKey(std::move(titleKey)), m_textKey(std::move(textKey)) {}

    QString skinFile() const override { return QStringLiteral("msg.xml"); }
    QString windowClassName() const override { return QStringLiteral("MsgWnd"); }

    void setTitleKey(const QString& key) { m_titleKey = key; }
    void setTextKey(const QString& key) { m_textKey = key; }

    void notify(const Notification& n) override;

    // Builds the box over `owner` (or none), centres it and runs it modally. 1 when the user
    // confirmed with OK; 0 for cancel, close, or a box that could not be built (logged).
    static int Ask(SkinWindow* owner, const QString& titleKey, const QString& textKey);
    // The same with a message already made from the language file's texts (a file's name in it).
    static int AskText(SkinWindow* owner, const QString& titleKey, const QString& text);

protected:
    void initWindow() override;

private:
    int Run(SkinWindow* owner);

    QString m_titleKey;
    QString m_textKey;
    QString m_text; // shown as it is when set, in the place of m_textKey's text
};

// The firmware check's question, asked with the message box and no owner window.
class MsgBoxConfirmation final : public Confirmation {
public:
    bool Confirm(const char* titleKey, const char* textKey) override {
        return CMsgWnd::Ask(nullptr, QString::fromLatin1(titleKey), QString::fromLatin1(textKey)) ==
               1;
    }
};

} // namespace clicksmith
