#pragma once

// The main window's cover "disable_window_ver", shown while a dialog or box that a page opened is
// running and hidden again on every way out.
//
//   { DialogCover cover(mainWindow); dialog.showModal(); }   // hidden when the scope ends

#include "platform/ui/skin_window.h"

#include <QPointer>

namespace clicksmith {

inline constexpr char kDialogCoverName[] = "disable_window_ver";

class DialogCover {
public:
    explicit DialogCover(SkinWindow* window)
        : m_cover(window ? window->find<QWidget>(QLatin1String(kDialogCoverName)) : nullptr) {
        if (m_cover) {
            m_cover->show();
            m_cover->raise();
        }
    }
    ~DialogCover() { hide(); }
    DialogCover(const DialogCover&) = delete;
    DialogCover& operator=(const DialogCover&) = delete;
    void hide() {
        if (m_cover)
            m_cover->hide();
    }

private:
    QPointer<QWidget> m_cover;
};

} // namespace clicksmith
