#pragma once

// The dialog in which the user picks the library macro a mouse button plays, and its repeat
// option. It only reads the library. The caller starts the preselection timer (startPreselection)
// before the modal run and on 1 takes chosenMacro().

#include "pagekit/library_choice_controls.h"
#include "platform/ui/skin_window.h"

namespace clicksmith {

class CSelectMacroWnd : public SkinWindow {
    Q_OBJECT
public:
    // `macroIndex` and `repeatMode`: the button's current choice.
    CSelectMacroWnd(const MacroLibrary& library, int macroIndex, int repeatMode);

    QString skinFile() const override { return QStringLiteral("selectmacro.xml"); }
    QString windowClassName() const override { return QStringLiteral("SelectMacroWnd"); }
    void notify(const Notification& n) override;

    // Shows the caller's macro in its folder once the window is up (timer 1000 on macro_list).
    void startPreselection();

    int selectedMacro() const { return m_controls.choice().selected(); }
    int repeatMode() const { return m_controls.choice().repeatMode(); }
    // The macro item chosen, or null.
    const MacroRecord* chosenMacro() const { return m_controls.choice().chosen(); }
    const LibraryChoice<MacroRecord>& choice() const { return m_controls.choice(); }

protected:
    void initWindow() override;

private:
    LibraryChoiceControls<MacroRecord> m_controls;
};

} // namespace clicksmith
