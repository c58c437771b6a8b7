#pragma once

// The light page's live preview: the mouse's light strip drawn as the selected effect would
// light it, animated while the preview is on screen and still when it is not. It draws only;
// the mouse gets the effect at the next apply.
//
//   auto* strip = new LightPreviewStrip(placeholder);
//   strip->setEffect(LightEffect::FromProfile(profile));   // at every change on the page

#include "lighting/light_preview.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace clicksmith {

class LightPreviewStrip : public QWidget {
    Q_OBJECT
public:
    explicit LightPreviewStrip(QWidget* parent = nullptr);

    void setEffect(const LightEffect& effect);
    const LightEffect& effect() const { return m_effect; }
    // Holds the animation at `ms` (pictures, tests); nothing lets it run again.
    void freezeAt(int64_t ms);
    // The lights as they are drawn now.
    LedFrame frame() const;
    bool animating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void updateTimer();

    LightEffect m_effect;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<int64_t> m_frozen;
};

} // namespace clicksmith
