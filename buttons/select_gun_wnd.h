#pragma once

// The dialog in which the user picks the library gun a mouse button plays, its repeat option
// and the colour the mouse shows for the button. It only reads the library. The caller starts the
// preselection timer (startPreselection) before the modal run and on 1 takes chosenGun() and
// gunColor().

#include "pagekit/library_choice_controls.h"
#include "platform/ui/skin_window.h"

namespace clicksmith {

class CSelectGunWnd : public SkinWindow {
    Q_OBJECT
public:
    // `gunIndex`, `repeatMode`, `gunColor`: the button's current choice.
    CSelectGunWnd(const GunLibrary& library, int gunIndex, int repeatMode, Color gunColor);

    QString skinFile() const override { return QStringLiteral("selectgun.xml"); }
    QString windowClassName() const override { return QStringLiteral("SelectGunWnd"); }
    void notify(const Notification& n) override;

    // Shows the caller's gun in its folder once the window is up (timer 1000 on gun_list).
    void startPreselection();

    int selectedGun() const { return m_controls.choice().selected(); }
    int repeatMode() const { return m_controls.choice().repeatMode(); }
    Color gunColor() const { return m_color; }
    // The gun item chosen, or null.
    const GunRecord* chosenGun() const { return m_controls.choice().chosen(); }
    const LibraryChoice<GunRecord>& choice() const { return m_controls.choice(); }

protected:
    void initWindow() override;

private:
    void ChooseColor();

    LibraryChoiceControls<GunRecord> m_controls;
    Color m_color;
    QWidget* m_colorButton = nullptr;
};

} // namespace clicksmith
