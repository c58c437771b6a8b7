// The macro page's recording and key capture: the input hook, its events, the record button.

#include "macro/ui/edit_values.h"
#include "macro/ui/hook_relay.h"
#include "macro/ui/macro_action_row.h"
#include "macro/ui/macro_page.h"
#include "platform/ui/language.h"
#include "platform/ui/post.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>

namespace clicksmith {

QString CMacroPage::DetectRecordingBlocked() const {
    // The hook reads the X server's input: a Wayland session shows it nothing of other windows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") &&
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")))
        return QStringLiteral("This desktop (Wayland) does not let programs read the keyboard "
                              "and mouse of other windows.");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("There is no X display to read the keyboard and mouse from.");
    return {};
}

bool CMacroPage::EnsureHook() {
    if (!m_hookTried) {
        m_hookTried = true;
        if (m_host.keyboardLayout)
            m_layout = m_host.keyboardLayout();
        m_hook = m_host.hookLoader ? m_host.hookLoader()
                                   : std::unique_ptr<InputHook>(InputHookLibrary::LoadDefault());
        if (m_hook)
            m_relay =
                std::make_unique<HookRelay>(m_hook.get(), clicksmith_ui_post, m_host.hookTarget);
        if ((!m_hook || !m_hook->isAvailable()) && m_recordBlocked.isEmpty())
            m_recordBlocked = m_hook ? m_hook->errorString()
                                     : QStringLiteral("the input-hook plug-in is missing");
    }
    return m_hook && m_hook->isAvailable() && m_recordBlocked.isEmpty();
}

void CMacroPage::ToggleRecording() {
    if (m_recorder.isRecording()) {
        StopRecording();
        return;
    }
    const auto refuse = [this] {
        if (m_record) {
            const QSignalBlocker quiet(m_record);
            m_record->setChecked(false);
        }
    };
    if (!m_editor.isEditable() || m_editor.isFull()) {
        refuse();
        return;
    }
    if (!EnsureHook()) {
        refuse();
        Message("record_unavailable_text");
        return;
    }
    StartRecording();
}

void CMacroPage::StartRecording() {
    if (!m_hook ||
        !m_recorder.start(m_editor, int(TypedValue(m_defaultDelayEdit)), RecordClock::now()))
        return;
    EndCapture();
    m_relay->clear();
    const bool keys = m_hook->installhook(&HookRelay::post, m_relay.get());
    const bool mouse = m_hook->installmousehook(&HookRelay::post, m_relay.get());
    if (!keys || !mouse) {
        // Nothing would arrive: say so rather than show a recording that records nothing.
        const QString why = m_hook->errorString();
        m_hook->removehook();
        m_hook->removemousehook();
        m_recorder.stop();
        m_recordBlocked = why.isEmpty() ? QStringLiteral("the input hook cannot start") : why;
        if (m_record) {
            const QSignalBlocker quiet(m_record);
            m_record->setChecked(false);
        }
        Message("record_unavailable_text");
        LoadMacro(m_editor.currentIndex()); // the emptied copy goes back to what is stored
        return;
    }
    m_hook->enablehook(true);
    if (m_record) {
        const QSignalBlocker quiet(m_record);
        m_record->setChecked(true);
        setTextKey(m_record, QStringLiteral("stop_recording_text"));
    }
    SetEditText(m_defaultDelayEdit, QString::number(m_recorder.defaultDelay()));
    RebuildActionList();
}

void CMacroPage::StopRecording() {
    if (!m_recorder.isRecording())
        return;
    m_recorder.stop();
    FinishRecording();
}

void CMacroPage::FinishRecording() {
    if (m_record) {
        const QSignalBlocker quiet(m_record);
        m_record->setChecked(false);
        setTextKey(m_record, QStringLiteral("start_recording_text"));
    }
    if (m_hook) {
        m_hook->removehook();
        m_hook->removemousehook();
    }
    m_editor.endInsertSelect();
    SaveCurrentMacro();
}

void CMacroPage::StartCapture() {
    if (m_recorder.isRecording() || m_capturing || !EnsureHook())
        return;
    m_relay->clear();
    m_capturing = m_hook->installhook(&HookRelay::post, m_relay.get());
    if (m_capturing)
        m_hook->enablehook(true);
}

void CMacroPage::EndCapture() {
    if (!m_capturing)
        return;
    m_capturing = false;
    if (m_hook && !m_recorder.isRecording())
        m_hook->removehook();
}

void CMacroPage::OnHookMessage(int msg, intptr_t wParam, intptr_t lParam) {
    const HookEvent event =
        m_relay ? m_relay->take(msg, wParam, lParam) : HookRelay::ArrivedNow(wParam, lParam);
    switch (m_recorder.onEvent(
        m_editor, event,
        m_layout ? *m_layout : static_cast<const KeyboardLayout&>(UsKeyboardLayout::Instance()),
        m_capturing)) {
    case MacroRecorder::Outcome::kRecorded:
        RebuildActionList();
        break;
    case MacroRecorder::Outcome::kFull:
        // The 40th action: the recorder stopped itself, the page follows.
        RebuildActionList();
        FinishRecording();
        break;
    case MacroRecorder::Outcome::kCaptured: {
        const int row = m_editor.selected();
        const int code = m_editor.action(row)->code;
        if (m_actionEdit)
            m_actionEdit->setText(Language::global().text(UsageTextKey(code)));
        SetActionRowKey(ActionRow(row), code);
        SaveCurrentMacro();
        RefreshTimeline();
        break;
    }
    case MacroRecorder::Outcome::kIgnored:
        break;
    }
}

} // namespace clicksmith
