#pragma once

// Showing a profile's values in controls without the controls reporting them back as the user's
// changes: a slider set from code would otherwise report its (possibly clamped) value, and the
// page would store it. Null controls (missing from a layout) are skipped.
//
//   SetSliderQuietly(find<QSlider>("brightness_slider"), profile.light_brightness);

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>

#include <cstddef>

namespace clicksmith {

inline void SetSliderQuietly(QSlider* slider, int value) {
    if (!slider)
        return;
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

inline void SetSliderRangeQuietly(QSlider* slider, int min, int max) {
    if (!slider)
        return;
    const QSignalBlocker quiet(slider);
    slider->setRange(min, max);
}

inline void SetCheckedQuietly(QAbstractButton* button, bool checked) {
    if (!button)
        return;
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

inline void SetComboQuietly(QComboBox* combo, int index) {
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

inline void SetShown(QWidget* widget, bool shown) {
    if (widget)
        widget->setVisible(shown);
}

// Selects an option as the user would, so that its page hears "selectchanged".
inline void SelectOption(QAbstractButton* option) {
    if (option && !option->isChecked())
        option->setChecked(true);
}

// Which of a page's bound controls sent a notification: its index, or -1 for none of them (or a
// null sender), so pages that bind rows of like controls dispatch on the index.
template <class T, std::size_t N>
int IndexOf(const QPointer<T> (&controls)[N], const QWidget* sender) {
    if (!sender)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i] == sender)
            return int(i);
    return -1;
}

} // namespace clicksmith
