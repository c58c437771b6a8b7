#pragma once

// The one modal message box: a title and a message given as language keys, OK / cancel / close.
// A question has OK and cancel; a notice, which asks nothing, has OK alone.
//
//   if (CMsgWnd::Ask(this, "warning_title_text", "delete_macro_text") == 1) ...
//   CMsgWnd::Tell(this, "warning_title_text", "no_name_text");
//   CMsgWnd::Ask(this, "warning_title_text", "delete_profile_text", {name}); // "%1" in the text
//
// Ask shows the owner's cover `disable_window_ver` while the box is open and hides it on every
// way out.

#include "device/firmware_check.h"
#include "platform/ui/skin_window.h"

#include <QPointer>
#include <QStringList>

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
    // What the message's "%1", "%2", ... stand for (a name, say).
    void setArguments(const QStringList& args) { m_args = args; }
    // OK alone: the box only informs.
    void setNotice(bool notice) { m_notice = notice; }

    void notify(const Notification& n) override;

    // Builds the box over `owner` (or none), centres it and runs it modally. 1 when the user
    // confirmed with OK; 0 for cancel, close, or a box that could not be built (logged).
    // A message that asks nothing (one of the notices the program knows, such as
    // "no_connect_device_text") gets OK alone.
    static int Ask(SkinWindow* owner, const QString& titleKey, const QString& textKey,
                   const QStringList& args = {});
    // OK alone, whatever the key.
    static void Tell(SkinWindow* owner, const QString& titleKey, const QString& textKey,
                     const QStringList& args = {});
    // Whether `textKey` is a message that only informs.
    static bool IsNotice(const QString& textKey);

protected:
    void initWindow() override;

private:
    void GrowToFit(QLabel* text);

    QString m_titleKey;
    QString m_textKey;
    QStringList m_args;
    bool m_notice = false;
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
