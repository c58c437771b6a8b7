/*
 * Runs the utility's main window. It fills in whatever parts of ShellSetup were left empty, loads
 * the device description, settings and language, starts the link to the mouse, and routes every
 * click, timer, tray, menu and device message to the pages, the profile bar or the link. PostApply
 * records a copy of the active profile for each queued job. ApplyFinished saves, marks that copy
 * as sent once the mouse has taken every report, and shows a short note. Closing hides the window
 * to the tray when a notification area exists and otherwise goes through RequestExit; after
 * ExitApplication sets m_exiting, closes go through and losing the tray no longer brings the
 * window back.
 */
#include "app/main_wnd.h"

#include "app/autostart.h"
#include "app/dpi_popup.h"
#include "app/menu_commands.h"
#include "app/msg_wnd.h"
#include "app/settings_wnd.h"
#include "app/shell_names.h"
#include "config/log.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/preferences.h"
#include "platform/ui/skin.h"
#include "platform/ui/tray_icon.h"

#ifdef CLICKSMITH_HAVE_SYSTEM
#include "platform/system/pointer_settings.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace clicksmith {

// Messages at info level and above are logged by default; debug messages from this category stay
// off unless enabled.
Q_LOGGING_CATEGORY(lcShell, "clicksmith.shell", QtInfoMsg)

namespace {

// The language file as the configuration core asks for texts: "" for a key it lacks.
class LanguageTexts final : public TextLookup {
public:
    // contains is checked first, so a missing key yields an empty string rather than whatever
    // Language::text gives for one.
    QString text(const QString& key) const override {
        return Language::global().contains(key) ? Language::global().text(key) : QString();
    }
};

// Which pointer settings an apply changes depends on the build: the desktop's own when built with
// them, otherwise an object that leaves the pointer alone.
std::unique_ptr<PointerSettings> SessionPointerSettings() {
#ifdef CLICKSMITH_HAVE_SYSTEM
    return CreatePointerSettings();
#else
    qCInfo(lcShell) << "built without the desktop's pointer settings: applies leave them alone";
    return std::make_unique<UnchangedPointer>();
#endif
}

// Pixel limits for the apply note used by ShowApplyOutcome: between 240 and 560 wide and at least
// 32 high. The margin sets the gap to the bottom edge and is also added as padding on each side of
// the text.
constexpr int kNoteMinWidth = 240;
constexpr int kNoteMaxWidth = 560;
constexpr int kNoteMinHeight = 32;
constexpr int kNoteMargin = 12;

QString Text(const char* key) {
    return Language::global().text(QLatin1String(key));
}

} // namespace

// The profile bar takes *m_rules, so m_rules must be declared before m_profileBar for it to exist
// when the bar is built.
CMainWnd::CMainWnd(ShellSetup setup)
    : m_setup(std::move(setup)), m_rules(std::make_unique<ProfileBarRules>(m_state, m_setup.paths)),
      m_profileBar(*this, *m_rules) {
    // Each part the caller left empty gets a default; parts the caller set are kept.
    if (!m_setup.loadDevice)
        m_setup.loadDevice = [] {
            return DeviceLibrary::LoadChosen(DataPaths::PluginFolder());
        };
    if (!m_setup.pointer)
        m_setup.pointer = SessionPointerSettings();
    if (!m_setup.pauser)
        m_setup.pauser = std::make_unique<SleepingPauser>();
    if (!m_setup.launcher)
        m_setup.launcher = std::make_unique<DetachedUpdaterLauncher>();
    if (!m_setup.openUrl)
        m_setup.openUrl = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    // A fixed tray answer, when one is given, becomes a probe that always returns it. With
    // neither, the probe stays empty when it is passed to TrayIcon.
    if (!m_setup.trayProbe && m_setup.trayAvailable)
        m_setup.trayProbe = [fixed = *m_setup.trayAvailable] {
            return fixed;
        };
    m_autostart = std::make_unique<Autostart>();

    // The user's own choices, kept beside the settings; the language before any text is shown.
    Preferences::global().setFile(m_setup.paths.settingsFolder() +
                                  QStringLiteral("/preferences.ini"));
    const QString language = Preferences::global().value(QLatin1String(kPrefLanguage)).toString();
    // Loaded only when a language was saved and it differs from the one already loaded.
    if (!language.isEmpty() && language != Language::global().fileName())
        Language::global().loadSkinLanguage(language);

    // A slot that createPages leaves empty gets no virtual window.
    if (m_setup.createPages)
        m_pages = m_setup.createPages(*this);
    for (int i = 0; i < kPageCount; ++i)
        if (m_pages[i])
            addVirtualWindow(QLatin1String(names::kPageNames[i]), m_pages[i].get());
}

CMainWnd::~CMainWnd() {
    // The queued applies still reach the mouse and report here, where their settings are saved.
    m_link.reset();
    // The message receiver is reset after the link, because the link was built holding a reference
    // to it.
    m_deviceMessages.reset();
    // The pages' virtual windows are removed here, before the pages themselves are destroyed along
    // with the members.
    for (const char* name : names::kPageNames)
        removeVirtualWindow(QLatin1String(name));
}

void CMainWnd::initWindow() {
    InitMainWindow();
}

void CMainWnd::InitMainWindow() {
    const DataPaths& paths = m_setup.paths;
    // The description supplies the sensor that the default profile and later the settings are read
    // with, so it is loaded first.
    const DeviceDescriptionFile description = LoadDeviceDescription(paths.deviceIniFile());
    m_device = description.values;
    m_loadProblems.NoteDeviceDescription(paths.deviceIniFile(), description);
    LoadDefaultProfile(paths.defaultProfileFile(), m_state.default_profile, m_device.sensor);

    // Beside the executable, as shipped, else in the skin.
    for (const QString& logo : {paths.installFolder() + QStringLiteral("/logo.png"),
                                Skin::filePath(QStringLiteral("logo.png"))}) {
        if (QFileInfo(logo).isFile()) {
            m_icon = QIcon(logo);
            break;
        }
    }
    // If neither logo file is present, the window keeps its default icon and the tray gets a null
    // icon.
    if (!m_icon.isNull())
        setWindowIcon(m_icon);

    setWindowTitle(Text(names::kMouseNameText));
    BindControls();
    m_tray = new TrayIcon(this, m_icon, Text(names::kMouseNameText), m_setup.trayProbe);
    connect(m_tray, &TrayIcon::availableChanged, this, &CMainWnd::TrayAvailabilityChanged);
    // Called after the tray exists, because the tip depends on trayAvailable;
    // TrayAvailabilityChanged calls it again whenever that changes.
    ShowCloseTip();

    // The style sheet as loaded is in the first accent; the chosen one is written over it.
    m_accents = Accents(qApp->styleSheet());
    const QString accent = Preferences::global().value(QLatin1String(kPrefAccent)).toString();
    // An unknown saved accent, or the default one, leaves the style sheet as loaded.
    if (m_accents.contains(accent) && accent != m_accents.defaultName())
        ShowAccent(accent);

    ForEachPage([this](CPage& page) { page.InitPage(*this); });
    LoadSettings();
    StartDeviceLink();
    // The order matters. Pages are initialised before LoadSettings asks them to load their lists
    // and refresh, the link starts after the settings are in m_state, and the label comes last
    // because it asks the link whether it is connected.
    ShowDeviceLabel();
    // Asked once the window runs, so that the start is not held up by a modal box.
    if (!m_loadProblems.empty())
        QTimer::singleShot(0, this, [this] { m_loadProblems.Report(this); });
}

void CMainWnd::BindControls() {
    for (const char* name : names::kMainControls)
        find(QLatin1String(name));
    m_profileBar.Bind();
    // The busy ring starts hidden.
    SetBusy(false);
    // Styled now, so that showing it at an apply costs only its paint.
    if (auto* ring = findChild<QWidget*>(QLatin1String(names::kRingVer))) {
        ring->ensurePolished();
        for (QWidget* child : ring->findChildren<QWidget*>())
            child->ensurePolished();
    }
    if (auto* cover = find(QLatin1String(names::kDisableWindowVer)))
        cover->setVisible(false);
    // The apply marker and the apply note start hidden.
    for (const char* hidden : {names::kApplyMarker, names::kApplyNote})
        if (auto* w = find(QLatin1String(hidden))) {
            w->setVisible(false);
            w->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach what lies below
        }
}

void CMainWnd::ShowDeviceLabel() {
    auto* label = findChild<QLabel*>(QLatin1String(names::kDeviceLabel));
    if (!label)
        return;
    // Which mouse the window is for, or that there is none to apply to.
    const QString text =
        m_link && !m_link->isConnected() ? Text(names::kNoDeviceText) : DeviceLabelText();
    // Elided to the label's current width, with the full text kept in the tooltip.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(text);
}

QString CMainWnd::DeviceLabelText() const {
    // An explicit deviceKind wins over the CLICKSMITH_DEVICE variable; an empty kind falls through
    // to the USB text.
    const QString kind = m_setup.deviceKind.value_or(qEnvironmentVariable("CLICKSMITH_DEVICE"));
    const auto text = [](const char* key, const char* fallback) {
        const QString k = QLatin1String(key);
        return Language::global().contains(k) ? Language::global().text(k)
                                              : QString::fromLatin1(fallback);
    };
    // "sim", in any letter case, names the virtual mouse; a key missing from the language file
    // falls back to the English text.
    if (kind.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return text(names::kVirtualMouseText, "Virtual mouse");
    const auto hex4 = [](int id) {
        // Keeps the low 16 bits as four upper-case hex digits. Vendor 0x1234 and product 0xAB give
        // "USB mouse 1234:00AB".
        return QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    };
    return QStringLiteral("%1 %2:%3")
        .arg(text(names::kUsbMouseText, "USB mouse"), hex4(m_device.vendor_id),
             hex4(m_device.product_id));
}

void CMainWnd::LoadSettings() {
    m_loadProblems.settings =
        LoadSettingsFiles(m_setup.paths, m_state, m_device.sensor, LanguageTexts());
    m_rules->NoteApplied(); // Data.bin names the profile just loaded
    m_changes.Forget(m_state.profiles);
    m_profileBar.Fill();
    ForEachPage([](CPage& page) { page.LoadLists(); });
    RefreshPages();
}

void CMainWnd::StartDeviceLink() {
    // Device messages reach handleCustomMessage with an empty text, the same path that tray and
    // menu messages take. The receiver must outlive the link, as the destructor's order ensures.
    m_deviceMessages =
        std::make_unique<MessageReceiver>([this](int msg, intptr_t wParam, intptr_t lParam) {
            handleCustomMessage(msg, wParam, lParam, {});
        });
    m_link = std::make_unique<DeviceLink>(DeviceLinkSetup{m_device, *this, *m_deviceMessages,
                                                          *m_setup.pauser, *m_setup.pointer,
                                                          nullptr, m_setup.loadDevice});
    m_link->StartDeviceLink();
}

// The window opens at start only with a connected, ready mouse and an empty command line. Any
// argument, such as the --autostart that the session entry passes, keeps it hidden.
bool CMainWnd::ShowAtStart() const {
    return m_link && m_link->isConnected() && m_link->deviceReady() && m_setup.commandLineEmpty;
}

void CMainWnd::ShowAtStartup() {
    if (ShowAtStart()) {
        show();
        return;
    }
    // Once the event loop runs, so that the message box's own run does not hold up start-up.
    if (!trayAvailable())
        QTimer::singleShot(0, this, [this] { RestoreOrWarn(); });
}

bool CMainWnd::trayAvailable() const {
    return m_tray && m_tray->isAvailable();
}

void CMainWnd::TrayAvailabilityChanged(bool available) {
    ShowCloseTip();
    // Hidden without an icon, the program could be neither reached nor ended.
    if (!available && !isVisible() && !m_exiting)
        show();
}

void CMainWnd::ShowCloseTip() {
    auto* close = findChild<QAbstractButton*>(QLatin1String(names::kExitBtn));
    if (!close)
        return;
    // The key goes under kToolTipKeyProperty, which applyTextKeys reads when texts are applied
    // again after a language change.
    close->setProperty(
        kToolTipKeyProperty,
        QLatin1String(trayAvailable() ? names::kCloseToTrayTipText : names::kCloseQuitTipText));
    close->setToolTip(
        Text(trayAvailable() ? names::kCloseToTrayTipText : names::kCloseQuitTipText));
}

void CMainWnd::sectionBuilt(QWidget* section) {
    // A page's controls exist from its section's first show; from then on it is a page like
    // the one shown at start.
    for (int slot = 0; slot < kPageCount; ++slot) {
        // Matched by object name, then given the same three steps as at start-up: init, lists and
        // refresh.
        if (!m_pages[slot] || section->objectName() != QLatin1String(names::kPageNames[slot]))
            continue;
        m_pages[slot]->InitPage(*this);
        m_pages[slot]->LoadLists();
        m_pages[slot]->RefreshPage();
    }
}

CPage* CMainWnd::page(PageSlot slot) const {
    // A page whose section has not been built yet counts as absent, so callers skip it instead of
    // touching controls that do not exist.
    return isSectionWaiting(QLatin1String(names::kPageNames[slot])) ? nullptr : m_pages[slot].get();
}

void CMainWnd::RefreshPages() {
    ForEachPage([](CPage& page) { page.RefreshPage(); });
}

void CMainWnd::PostApply() {
    if (!m_link)
        return;
    const uint64_t job = m_link->PostApply();
    // Job 0 means nothing was queued. No record is kept and the busy ring stays as it was.
    if (job == 0)
        return;
    // A copy of the active profile as it was sent, keyed by job, so ApplyFinished can mark exactly
    // that state as applied even if the user edits again meanwhile.
    m_sent[job] = {m_state.active(), std::make_unique<ProfileRecord>(*m_state.active())};
    // Counts the applies in flight; the ring hides only when the last one ends.
    ++m_pendingApplies;
    SetBusy(true);
}

void CMainWnd::SetBusy(bool busy) {
    if (auto* ring = findChild<QWidget*>(QLatin1String(names::kRingVer)))
        ring->setVisible(busy);
}

void CMainWnd::ApplyFinished(const ApplyWorker::Done& done) {
    // The selection and profile list are saved whatever the outcome.
    SaveSelectionAndProfileList(m_setup.paths, m_state);
    m_rules->NoteApplied();
    // The guard keeps a report for an apply that was not counted here from driving the count below
    // zero.
    if (m_pendingApplies > 0)
        --m_pendingApplies;
    if (m_pendingApplies == 0)
        SetBusy(false);
    // Reports the mouse refused leave the edits marked as not applied.
    const bool applied = done.connected && done.outcome.allSent();
    // extract always removes the job's record, but the copy is noted as sent only when the mouse
    // took every report.
    if (auto sent = m_sent.extract(done.job); sent && applied)
        m_changes.NoteSent(sent.mapped().first, *sent.mapped().second);
    UpdateApplyMarker();
    if (applied)
        ShowApplyOutcome(true, Text(names::kAppliedText));
    else if (!done.connected)
        ShowApplyOutcome(false, Text(names::kApplyNoMouseText));
    else
        ReportApplyOutcome(done);
    emit applyFinished(done.connected);
}

void CMainWnd::ShowApplyOutcome(bool ok, const QString& text) {
    auto* note = findChild<QLabel*>(QLatin1String(names::kApplyNote));
    if (!note)
        return;
    note->setText(text);
    // The "failed" property is for the style sheet. Unpolish and polish make the style read it
    // again, because a property change alone does not restyle the widget.
    note->setProperty("failed", !ok);
    note->style()->unpolish(note);
    note->style()->polish(note);
    // As small as its text, at the foot of the window between the button labels; a longer
    // failure wraps.
    const QMargins pad = note->contentsMargins();
    // For text 300 wide with padding 4 and 4: 300 + 8 + 24 = 332, which lies within 240..560. A
    // short text of 40 gives 72 and is raised to 240.
    const int noteWidth = std::clamp(note->fontMetrics().horizontalAdvance(text) + pad.left() +
                                         pad.right() + 2 * kNoteMargin,
                                     kNoteMinWidth, kNoteMaxWidth);
    // The height is what the label needs at that width, but never less than 32.
    note->resize(noteWidth, std::max(kNoteMinHeight, note->heightForWidth(noteWidth)));
    // Centred horizontally and 12 pixels above the bottom edge.
    note->move((width() - note->width()) / 2, height() - note->height() - kNoteMargin);
    note->setVisible(true);
    // The note hides when this timer reaches notify; success and failure each have their own
    // duration.
    setTimer(nullptr, kApplyNoteTimer, ok ? kApplyNoteMs : kApplyFailedNoteMs);
}

bool CMainWnd::HasUnappliedChanges() {
    m_changes.Prune(m_state.profiles);
    return m_changes.AnyChanged(m_state.profiles);
}

void CMainWnd::UpdateApplyMarker() {
    if (!m_state.active())
        return;
    m_changes.Prune(m_state.profiles);
    const bool pending = m_changes.Changed(*m_state.active());
    if (auto* marker = findChild<QWidget*>(QLatin1String(names::kApplyMarker)))
        marker->setVisible(pending);
    if (auto* apply = findChild<QAbstractButton*>(QLatin1String(names::kApplyBtn))) {
        // Nothing to restyle when the state has not changed, which spares a repolish on every
        // notification.
        if (apply->property("pending").toBool() == pending)
            return;
        apply->setProperty("pending", pending);
        apply->setProperty(kToolTipKeyProperty, QLatin1String(pending ? names::kApplyPendingTipText
                                                                      : names::kApplyTipText));
        // Applies the tooltip key just set.
        applyTextKeys(apply);
        apply->style()->unpolish(apply);
        apply->style()->polish(apply);
    }
}

// Every notification passed here rechecks the apply marker.
void CMainWnd::notified(const Notification&) {
    UpdateApplyMarker();
}

void CMainWnd::ReportApplyOutcome(const ApplyWorker::Done& done) {
    // Only for an apply that reached a connected mouse and was refused in part (ApplyFinished).
    const QString& why = done.outcome.firstFailure;
    qCWarning(lcDevice).noquote() << done.outcome.failed << "of" << done.outcome.reports
                                  << "reports did not reach the mouse:" << why;
    // Unplugged meanwhile: the window went to the tray with the mouse, and nothing can be fixed
    // until it is back. One box at a time however many applies end while it is open.
    if (m_applyFailureOpen || !m_link || !m_link->isConnected())
        return;
    // A channel that never opened is, on a desktop, nearly always a node the user may not open.
    const bool access = why.contains(QLatin1String("permission denied"), Qt::CaseInsensitive) ||
                        why.contains(QLatin1String("is not open"));
    // The flag is set around the modal Tell, whose event loop can deliver another finished apply;
    // that one returns early above.
    m_applyFailureOpen = true;
    CMsgWnd::Tell(this, QLatin1String(names::kWarningTitleText),
                  access ? QStringLiteral("apply_no_access_text")
                         : QStringLiteral("apply_refused_text"));
    m_applyFailureOpen = false;
}

// --- Notifications --------------------------------------------------------------------------

void CMainWnd::notify(const Notification& n) {
    // Only this window's own timers are handled here and then swallowed; other senders' timers go
    // on to the profile bar.
    if (n.is(ntype::kTimer) && n.sender == this) {
        if (n.wParam == kDpiPopupTimer)
            CloseDpiPopup();
        if (n.wParam == kApplyNoteTimer) {
            // Killed on its first tick, so the note timer fires only once.
            killTimer(nullptr, kApplyNoteTimer);
            if (auto* note = findChild<QWidget*>(QLatin1String(names::kApplyNote)))
                note->setVisible(false);
        }
        return;
    }
    // The profile bar gets the first pick of every other notification; true means it handled it.
    if (m_profileBar.Notify(n))
        return;
    if (n.is(ntype::kSelectChanged)) {
        ShowSection(n.senderName);
        return;
    }
    // Past this point only clicks matter.
    if (!n.is(ntype::kClick))
        return;
    if (n.from(names::kMinBtn))
        showMinimized();
    else if (n.from(names::kExitBtn))
        HideToTray();
    else if (n.from(names::kApplyBtn))
        PostApply();
    else if (n.from(names::kLogoBtn))
        OpenWebsite();
    else if (n.from(names::kSettingBtn))
        OpenSettings();
    else if (n.from(names::kSkinBtn))
        OpenSkinMenu();
    else
        ShowSection(n.senderName); // selectors drawn as plain buttons
}

// Each selector picks a page of config_tab, and the first three also pick a page of main_tab; the
// light button, for one, shows config 0 and main 2. An unknown selector changes nothing.
void CMainWnd::ShowSection(const QString& selector) {
    struct Section {
        const char* selector;
        int config;
        int main; // -1: main_tab stays
    };
    static constexpr Section kSections[] = {{names::kKeyBtn, 0, 0},
                                            {names::kPerformanceBtn, 0, 1},
                                            {names::kLightBtn, 0, 2},
                                            {names::kMacroBtn, 1, -1},
                                            {names::kGunBtn, 2, -1}};
    for (const Section& s : kSections) {
        if (selector != QLatin1String(s.selector))
            continue;
        if (auto* config = findChild<QStackedWidget*>(QLatin1String(names::kConfigTab)))
            config->setCurrentIndex(s.config);
        if (s.main >= 0)
            if (auto* mainTab = findChild<QStackedWidget*>(QLatin1String(names::kMainTab)))
                mainTab->setCurrentIndex(s.main);
        return;
    }
}

void CMainWnd::OpenWebsite() {
    const QString key = QLatin1String(names::kWebsiteText);
    const QString text =
        Language::global().contains(key) ? Language::global().text(key).trimmed() : QString();
    if (text.isEmpty())
        return;
    // Only a web page: a language file must not be able to open local files or programs.
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qCWarning(lcShell) << "website_text is not a web address:" << text;
        return;
    }
    m_setup.openUrl(url);
}

void CMainWnd::HideToTray() {
    if (trayAvailable()) {
        hide();
        return;
    }
    // Hidden without a notification area, the utility could be neither reached nor ended.
    qCInfo(lcShell) << "no notification area: closing the window ends the utility";
    RequestExit();
}

// Returns false when the user declines. With no unapplied changes it exits without asking.
bool CMainWnd::RequestExit() {
    // Answer 1 confirms the exit.
    if (HasUnappliedChanges() && CMsgWnd::Ask(this, QLatin1String(names::kWarningTitleText),
                                              QLatin1String(names::kQuitUnappliedText)) != 1)
        return false;
    ExitApplication();
    return true;
}

// Once exiting, the close goes through. Before that, a close from the window manager behaves like
// the close button.
void CMainWnd::closeEvent(QCloseEvent* e) {
    if (m_exiting) {
        SkinWindow::closeEvent(e);
        return;
    }
    e->ignore();
    HideToTray();
}

void CMainWnd::ExitApplication() {
    // The flag is set first so closeEvent and TrayAvailabilityChanged treat the hide as final. The
    // pop-up, note timer, window and tray icon all go away before exitRequested is emitted.
    m_exiting = true;
    CloseDpiPopup();
    killTimer(nullptr, kApplyNoteTimer);
    hide();
    if (m_tray)
        m_tray->systemTrayIcon().hide();
    emit exitRequested();
}

// --- Window messages, tray and menus -------------------------------------------------------

void CMainWnd::handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam, const QString& text) {
    switch (msg) {
    case kMsgTrayIcon:
        // lParam carries the mouse action on the tray icon: a left release restores the window and
        // a right release opens the menu.
        if (lParam == kMouseLeftButtonUp)
            RestoreOrWarn();
        else if (lParam == kMouseRightButtonUp)
            OpenTrayMenu();
        return;
    case kMsgMenuCommand:
        DispatchMenuCommand(text);
        // The marker is rechecked after a menu command, such as an import.
        UpdateApplyMarker();
        return;
    case kMsgSecondInstance:
        // A second start of the program brings this window forward instead.
        RestoreOrWarn();
        return;
    case kMsgRefreshButtons:
        if (CPage* buttons = page(kButtonPage))
            buttons->HandleMessage(msg, wParam, lParam);
        return;
    case kMsgDpiPopup:
        // lParam is the stage's slider value, which DpiPopupText turns into a DPI.
        ShowDpiPopup(int(lParam));
        return;
    case kMsgHookKeyboard:
    case kMsgHookMouse:
        if (CPage* macros = page(kMacroPage))
            macros->HandleMessage(msg, wParam, lParam);
        return;
    default:
        if (m_link) {
            // What the mouse changes itself (its DPI button, say) it already has.
            const bool pending = m_state.active() && m_changes.Changed(*m_state.active());
            m_link->HandleMessage(msg, wParam, lParam);
            if (!pending && m_state.active())
                m_changes.Accept(*m_state.active());
            // The message may have changed the connection, so the label is shown again.
            ShowDeviceLabel();
        }
        return;
    }
}

void CMainWnd::RestoreOrWarn() {
    // Without a ready mouse the warning comes first. The window is then shown only when there is
    // no tray and no exit in progress.
    if (!m_link || !m_link->isConnected() || !m_link->deviceReady()) {
        ShowNoDeviceMessage();
        // Without a notification area the window is the only way back to the program.
        if (trayAvailable() || m_exiting)
            return;
    }
    if (!isVisible())
        show();
    // showNormal undoes a minimise; raise and activateWindow then bring the window to the front.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainWnd::ShowNoDeviceMessage() {
    // Prevents a second box while the first, modal, one is still open.
    if (m_noDeviceMessageOpen)
        return;
    m_noDeviceMessageOpen = true;
    CMsgWnd::Ask(this, QLatin1String(names::kWarningTitleText),
                 QLatin1String(names::kNoConnectDeviceText));
    m_noDeviceMessageOpen = false;
}

void CMainWnd::OpenTrayMenu() {
    // Opened 50 pixels above the cursor, aligned by its left and top edges.
    PopupMenu::open(this, QLatin1String(names::kTrayMenu), QCursor::pos() - QPoint(0, 50),
                    PopupMenu::AlignLeft | PopupMenu::AlignTop);
}

void CMainWnd::DispatchMenuCommand(const QString& name) {
    // Page commands go to the page that owns them. A page that is not built yet, or that refuses
    // the command, only leaves a log line.
    const auto toPage = [&](PageSlot slot) {
        if (CPage* target = page(slot); target && target->MenuCommand(name))
            return;
        qCInfo(lcShell) << "menu command" << name << "has no page to act on; ignored";
    };
    switch (ClassifyMenuCommand(name)) {
    case MenuTarget::Configuration:
        RestoreOrWarn();
        return;
    case MenuTarget::Exit:
        RequestExit();
        return;
    case MenuTarget::ImportProfile:
        m_profileBar.ImportProfile();
        return;
    case MenuTarget::ExportProfile:
        m_profileBar.ExportProfile();
        return;
    case MenuTarget::MacroPage:
        toPage(kMacroPage);
        return;
    case MenuTarget::GunPage:
        toPage(kGunPage);
        return;
    case MenuTarget::ButtonFunction:
        toPage(kButtonPage);
        return;
    }
}

// --- DPI pop-up -----------------------------------------------------------------------------

CDPIMsg* CMainWnd::dpiPopup() const {
    return m_dpiPopup.data();
}

void CMainWnd::ShowDpiPopup(int value) {
    const QString text = DpiPopupText(value, m_device.sensor);
    setTimer(nullptr, kDpiPopupTimer, kDpiPopupMs); // restarts: 2 s after the last report
    // An open pop-up is reused. Otherwise a new one is made, and if Create returns null there is
    // none until the next report tries again.
    if (m_dpiPopup)
        m_dpiPopup->SetText(text);
    else
        m_dpiPopup = CDPIMsg::Create(this, text);
}

void CMainWnd::CloseDpiPopup() {
    // The pop-up deletes itself once closed, so the pointer is cleared here.
    killTimer(nullptr, kDpiPopupTimer);
    if (m_dpiPopup)
        m_dpiPopup->close(0);
    m_dpiPopup = nullptr;
}

// --- The device link's host -----------------------------------------------------------------

ProfileRecord& CMainWnd::ActiveProfile() {
    // Dereferenced without a check, so an active profile must exist.
    return *m_state.active();
}

void CMainWnd::SaveProfileList() {
    clicksmith::SaveProfileList(m_setup.paths, m_state);
}

void CMainWnd::ShowDpiStage(int stage) {
    if (CPage* performance = page(kPerformancePage))
        performance->ShowDpiStage(stage);
}

void CMainWnd::ShowReportRate(int option) {
    if (CPage* performance = page(kPerformancePage))
        performance->ShowReportRate(option);
}

void CMainWnd::ShowButtonMode(int mode) {
    if (CPage* buttons = page(kButtonPage))
        buttons->ShowButtonMode(mode);
}

void CMainWnd::HideWindow() {
    // Without a tray, hiding would leave the program unreachable, so the window stays.
    if (trayAvailable())
        hide();
}

void CMainWnd::CheckFirmwareVersion(const std::optional<FirmwareVersion>& version) {
    MsgBoxConfirmation confirmation;
    const FirmwareCheckEnvironment env{m_device, confirmation, *m_setup.launcher,
                                       UpdaterPath(m_setup.paths.installFolder())};
    // Any other result keeps the utility running.
    if (clicksmith::CheckFirmwareVersion(version, env) == 0)
        ExitApplication(); // the updater gets the mouse to itself
}

// --- Settings, language and accent --------------------------------------------------------

void CMainWnd::OpenSettings() {
    // The settings panel gets callbacks and values rather than this window: language, autostart,
    // settings folder, URL opener and a failure box.
    SettingsHost host;
    host.chooseLanguage = [this](const QString& file) {
        ChooseLanguage(file);
    };
    host.autostart = m_autostart.get();
    host.settingsFolder = m_setup.paths.settingsFolder();
    host.openUrl = m_setup.openUrl;
    host.autostartFailed = [this] {
        CMsgWnd::Tell(this, QLatin1String(names::kWarningTitleText),
                      QLatin1String(names::kAutostartFailText));
    };
    // The cover is shown over the main window while the modal panel runs, and hidden again whether
    // or not the panel could be created.
    auto* cover = findChild<QWidget*>(QLatin1String(names::kDisableWindowVer));
    if (cover)
        cover->setVisible(true);
    // The panel lives on the stack; showModal runs until it closes.
    CSettingsWnd panel(std::move(host));
    if (panel.create(this, Qt::Dialog)) {
        panel.centerWindow();
        panel.showModal();
    } else {
        qCWarning(lcShell).noquote() << "the settings cannot be shown:" << panel.errorString();
    }
    if (cover)
        cover->setVisible(false);
}

void CMainWnd::ChooseLanguage(const QString& fileName) {
    // A language that fails to load is neither saved nor shown.
    if (!Language::global().loadSkinLanguage(fileName))
        return;
    Preferences::global().setValue(QLatin1String(kPrefLanguage), fileName);
    Retext();
}

void CMainWnd::Retext() {
    // Every open skin window, pop-ups and dialogs included, has its texts applied again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SkinWindow*>(w))
            applyTextKeys(w);
    setWindowTitle(Text(names::kMouseNameText));
    if (m_tray)
        m_tray->setToolTip(Text(names::kMouseNameText));
    ShowDeviceLabel();
    RefreshPages(); // texts the pages compose themselves
}

void CMainWnd::OpenSkinMenu() {
    auto* button = findChild<QAbstractButton*>(QLatin1String(names::kSkinBtn));
    // A new menu is made each time and deleted when it closes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("skin_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // With no saved accent the default counts as current, so its item is checked.
    const QString current =
        Preferences::global().value(QLatin1String(kPrefAccent), m_accents.defaultName()).toString();
    for (const Accent& accent : m_accents.list()) {
        // A 14-pixel circle in the accent's colour, inset by one pixel, serves as the item's icon.
        QPixmap swatch(14, 14);
        swatch.fill(Qt::transparent);
        QPainter paint(&swatch);
        paint.setRenderHint(QPainter::Antialiasing);
        paint.setPen(Qt::NoPen);
        paint.setBrush(accent.colour());
        paint.drawEllipse(swatch.rect().adjusted(1, 1, -1, -1));
        paint.end();
        // An accent named "blue" looks up accent_blue_text, with the raw name as the fallback.
        const QString key = QStringLiteral("accent_%1_text").arg(accent.name);
        QAction* item = menu->addAction(QIcon(swatch), Language::global().contains(key)
                                                           ? Language::global().text(key)
                                                           : accent.name);
        item->setObjectName(accent.name);
        item->setCheckable(true);
        item->setChecked(accent.name == current);
        if (item->isChecked()) { // the check mark of a menu with icons is easily missed
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        connect(item, &QAction::triggered, this,
                [this, name = accent.name] { ChooseAccent(name); });
    }
    const QPoint anchor =
        button ? button->mapToGlobal(button->rect().bottomLeft()) : mapToGlobal(QPoint(0, 0));
    menu->popup(anchor);
}

void CMainWnd::ChooseAccent(const QString& name) {
    // Unknown names are ignored, so they are never shown or saved.
    if (!m_accents.contains(name))
        return;
    ShowAccent(name);
    Preferences::global().setValue(QLatin1String(kPrefAccent), name);
}

void CMainWnd::ShowAccent(const QString& name) {
    qApp->setStyleSheet(m_accents.sheetFor(name));
    // The chosen section's icon is drawn in the accent: its "on" picture takes the colour.
    QColor colour;
    for (const Accent& a : m_accents.list())
        if (a.name == name && name != m_accents.defaultName())
            colour = a.colour();
    for (auto* section : findChildren<QToolButton*>()) {
        if (section->property("role").toString() != QLatin1String("section"))
            continue;
        // The untinted icon is stored on the button once, so each later choice tints the original
        // rather than an earlier tint.
        QVariant base = section->property("baseIcon");
        if (!base.isValid()) {
            base = QVariant::fromValue(section->icon());
            section->setProperty("baseIcon", base);
        }
        const QIcon icon = base.value<QIcon>();
        if (!colour.isValid()) {
            section->setIcon(icon);
            continue;
        }
        QPixmap on = icon.pixmap(section->iconSize(), QIcon::Normal, QIcon::On);
        QPainter paint(&on);
        // SourceIn keeps the picture's alpha and takes the colour, so only the drawn shape is
        // filled.
        paint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        paint.fillRect(on.rect(), colour);
        paint.end();
        QIcon tinted;
        // The off picture stays as it was; only the on picture, shown for the chosen section,
        // carries the accent.
        tinted.addPixmap(icon.pixmap(section->iconSize(), QIcon::Normal, QIcon::Off), QIcon::Normal,
                         QIcon::Off);
        tinted.addPixmap(on, QIcon::Normal, QIcon::On);
        section->setIcon(tinted);
    }
}

} // namespace clicksmith
