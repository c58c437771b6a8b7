#pragma once

// The name dialog (editname.xml) of both libraries: the user types the name of a new folder or
// item, or a new name for one; refused names keep the dialog open after a message box saying why.
// It changes nothing itself. The macro and the gun dialog are this window with their own texts
// and their own library:
//
//   CNameWnd dialog(NameRules(NameMode::kAddItem, folder, {}, NameLookup::Of(macros)),
//                   kMacroNameTexts);
//   if (const auto name = dialog.run(mainWindow)) add(*name);

#include "pagekit/name_rules.h"
#include "platform/ui/skin_window.h"

#include <optional>

namespace clicksmith {

// The language keys of the title and of the caption over the edit, by NameMode.
struct NameDialogTexts {
    const char* title[4];
    const char* label[4];
};

class CNameWnd : public SkinWindow {
    Q_OBJECT
public:
    CNameWnd(NameRules rules, const NameDialogTexts& texts);

    QString skinFile() const override { return QStringLiteral("editname.xml"); }
    QString windowClassName() const override { return QStringLiteral("EditMacroName"); }
    void notify(const Notification& n) override;

    // Builds the dialog over `owner` (its cover shown meanwhile), centres it and runs it modally:
    // the accepted name, or nothing when the user cancelled, kept the name, or the dialog could
    // not be built (logged).
    std::optional<QString> run(SkinWindow* owner);

    // Text for the edit in place of the initial name (what the user already typed elsewhere).
    void setProposedName(const QString& text) { m_proposed = text; }

    const NameRules& rules() const { return m_rules; }
    // The accepted name once the dialog closed with 1.
    const QString& name() const { return m_name; }

protected:
    void initWindow() override;

private:
    void accept();

    NameRules m_rules;
    NameDialogTexts m_texts;
    QString m_name;
    QString m_proposed;
};

} // namespace clicksmith
