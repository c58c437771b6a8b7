#pragma once

// The cover `disable_window_ver` of a window, shown while a dialog runs over it and hidden again
// on every way out:
//
//   { ModalCover cover(mainWindow); dialog.showModal(); }

#include "platform/ui/skin_window.h"

#include <QPointer>

namespace clicksmith {

inline constexpr char kModalCoverName[] = "disable_window_ver";

class ModalCover {
public:
    explicit ModalCover(SkinWindow* window)
        : m_cover(window ? window->findChild<QWidget*>(QLatin1String(kModalCoverName)) : nullptr) {
        if (m_cover) {
            m_cover->raise();
            m_cover->setVisible(true);
        }
    }
    ~ModalCover() {
        if (m_cover)
            m_cover->setVisible(false);
    }
    ModalCover(const ModalCover&) = delete;
    ModalCover& operator=(const ModalCover&) = delete;

private:
    QPointer<QWidget> m_cover;
};

} // namespace clicksmith
