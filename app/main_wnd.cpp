#include "app/main_wnd.h"

#include "app/menu_commands.h"
#include "app/msg_wnd.h"
#include "app/shell_names.h"
#include "config/log.h"
#include "performance/dpi_popup.h"
#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/post.h"
#include "platform/ui/skin.h"
#include "platform/ui/tray_icon.h"

#ifdef CLICKSMITH_HAVE_SYSTEM
#include "platform/system/pointer_settings.h"
#endif

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

namespace clicksmith {

Q_LOGGING_CATEGORY(lcShell, "clicksmith.shell", QtInfoMsg)

namespace {

// The language file as the configuration core asks for texts: "" for a key it lacks.
class LanguageTexts final : public TextLookup {
public:
    QString text(const QString& key) const override {
        return Language::global().contains(key) ? Language::global().text(key) : QString();
    }
};

std::unique_ptr<PointerSettings> SessionPointerSettings() {
#ifdef CLICKSMITH_HAVE_SYSTEM
    return CreatePointerSettings();
#else
    qCInfo(lcShell) << "built without the desktop's pointer settings: applies leave them alone";
    return std::make_unique<UnchangedPointer>();
#endif
}

QString Text(const char* key) {
    return Language::global().text(QLatin1String(key));
}

} // namespace

CMainWnd::CMainWnd(ShellSetup setup)
    : m_setup(std::move(setup)), m_rules(std::make_unique<ProfileBarRules>(m_state, m_setup.paths)),
      m_profileBar(*this, *m_rules) {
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
    m_trayAvailable = m_setup.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());

    if (m_setup.createPages)
        m_pages = m_setup.createPages(*this);
    for (int i = 0; i < kPageCount; ++i)
        if (m_pages[i])
            addVirtualWindow(QLatin1String(names::kPageNames[i]), m_pages[i].get());
}

CMainWnd::~CMainWnd() {
    // The queued applies still reach the mouse and report here, where their settings are saved.
    m_link.reset();
    m_deviceMessages.reset();
    for (const char* name : names::kPageNames)
        removeVirtualWindow(QLatin1String(name));
}

void CMainWnd::initWindow() {
    InitMainWindow();
}

void CMainWnd::InitMainWindow() {
    const DataPaths& paths = m_setup.paths;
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
    if (!m_icon.isNull())
        setWindowIcon(m_icon);

    setWindowTitle(Text(names::kMouseNameText));
    BindControls();
    m_tray = new TrayIcon(this, m_icon, Text(names::kMouseNameText));

    ForEachPage([this](CPage& page) { page.InitPage(*this); });
    LoadSettings();
    StartDeviceLink();
    // Asked once the window runs, so that the start is not held up by a modal box.
    if (!m_loadProblems.empty())
        QTimer::singleShot(0, this, [this] { m_loadProblems.Report(this); });
}

void CMainWnd::BindControls() {
    for (const char* name : names::kMainControls)
        find(QLatin1String(name));
    m_profileBar.Bind();
    SetBusy(false);
    // Styled now, so that showing it at an apply costs only its paint.
    if (auto* ring = findChild<QWidget*>(QLatin1String(names::kRingVer))) {
        ring->ensurePolished();
        for (QWidget* child : ring->findChildren<QWidget*>())
            child->ensurePolished();
    }
    if (auto* cover = find(QLatin1String(names::kDisableWindowVer)))
        cover->setVisible(false);
    if (auto* label = find<QLabel>(QLatin1String(names::kDeviceLabel)))
        label->setText(DeviceLabelText());
}

QString CMainWnd::DeviceLabelText() const {
    const QString kind = m_setup.deviceKind.value_or(qEnvironmentVariable("CLICKSMITH_DEVICE"));
    const auto text = [](const char* key, const char* fallback) {
        const QString k = QLatin1String(key);
        return Language::global().contains(k) ? Language::global().text(k)
                                              : QString::fromLatin1(fallback);
    };
    if (kind.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return text(names::kVirtualMouseText, "Virtual mouse");
    const auto hex4 = [](int id) {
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
    m_profileBar.Fill();
    ForEachPage([](CPage& page) { page.LoadLists(); });
    RefreshPages();
}

void CMainWnd::StartDeviceLink() {
    m_deviceMessages =
        std::make_unique<MessageReceiver>([this](int msg, intptr_t wParam, intptr_t lParam) {
            handleCustomMessage(msg, wParam, lParam, {});
        });
    m_link = std::make_unique<DeviceLink>(DeviceLinkSetup{m_device, *this, *m_deviceMessages,
                                                          *m_setup.pauser, *m_setup.pointer,
                                                          nullptr, m_setup.loadDevice});
    m_link->StartDeviceLink();
}

bool CMainWnd::ShowAtStart() const {
    return m_link && m_link->isConnected() && m_link->deviceReady() && m_setup.commandLineEmpty;
}

void CMainWnd::sectionBuilt(QWidget* section) {
    // A page's controls exist from its section's first show; from then on it is a page like
    // the one shown at start.
    for (int slot = 0; slot < kPageCount; ++slot) {
        if (!m_pages[slot] || section->objectName() != QLatin1String(names::kPageNames[slot]))
            continue;
        m_pages[slot]->InitPage(*this);
        m_pages[slot]->LoadLists();
        m_pages[slot]->RefreshPage();
    }
}

CPage* CMainWnd::page(PageSlot slot) const {
    return isSectionWaiting(QLatin1String(names::kPageNames[slot])) ? nullptr : m_pages[slot].get();
}

void CMainWnd::RefreshPages() {
    ForEachPage([](CPage& page) { page.RefreshPage(); });
}

void CMainWnd::PostApply() {
    if (!m_link || m_link->PostApply() == 0)
        return;
    ++m_pendingApplies;
    SetBusy(true);
}

void CMainWnd::SetBusy(bool busy) {
    if (auto* ring = findChild<QWidget*>(QLatin1String(names::kRingVer)))
        ring->setVisible(busy);
}

void CMainWnd::ApplyFinished(const ApplyWorker::Done& done) {
    SaveSelectionAndProfileList(m_setup.paths, m_state);
    m_rules->NoteApplied();
    if (m_pendingApplies > 0)
        --m_pendingApplies;
    if (m_pendingApplies == 0)
        SetBusy(false);
    emit applyFinished(done.connected);
}

// --- Notifications --------------------------------------------------------------------------

void CMainWnd::notify(const Notification& n) {
    if (n.is(ntype::kTimer) && n.sender == this) {
        if (n.wParam == kDpiPopupTimer)
            CloseDpiPopup();
        return;
    }
    if (m_profileBar.Notify(n))
        return;
    if (n.is(ntype::kSelectChanged)) {
        ShowSection(n.senderName);
        return;
    }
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
    else
        ShowSection(n.senderName); // selectors drawn as plain buttons
}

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
    if (m_trayAvailable) {
        hide();
        return;
    }
    // Hidden without a notification area, the utility could be neither reached nor ended.
    qCInfo(lcShell) << "no notification area: closing the window ends the utility";
    ExitApplication();
}

void CMainWnd::closeEvent(QCloseEvent* e) {
    if (m_exiting) {
        SkinWindow::closeEvent(e);
        return;
    }
    e->ignore();
    HideToTray();
}

void CMainWnd::ExitApplication() {
    m_exiting = true;
    CloseDpiPopup();
    hide();
    if (m_tray)
        m_tray->systemTrayIcon().hide();
    emit exitRequested();
}

// --- Window messages, tray and menus -------------------------------------------------------

void CMainWnd::handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam, const QString& text) {
    switch (msg) {
    case kMsgTrayIcon:
        if (lParam == kMouseLeftButtonUp)
            RestoreOrWarn();
        else if (lParam == kMouseRightButtonUp)
            OpenTrayMenu();
        return;
    case kMsgMenuCommand:
        DispatchMenuCommand(text);
        return;
    case kMsgSecondInstance:
        RestoreOrWarn();
        return;
    case kMsgRefreshButtons:
        if (CPage* buttons = page(kButtonPage))
            buttons->HandleMessage(msg, wParam, lParam);
        return;
    case kMsgDpiPopup:
        ShowDpiPopup(int(lParam));
        return;
    case kMsgHookKeyboard:
    case kMsgHookMouse:
        if (CPage* macros = page(kMacroPage))
            macros->HandleMessage(msg, wParam, lParam);
        return;
    default:
        if (m_link)
            m_link->HandleMessage(msg, wParam, lParam);
        return;
    }
}

void CMainWnd::RestoreOrWarn() {
    if (!m_link || !m_link->isConnected() || !m_link->deviceReady()) {
        ShowNoDeviceMessage();
        return;
    }
    if (!isVisible())
        show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainWnd::ShowNoDeviceMessage() {
    if (m_noDeviceMessageOpen)
        return;
    m_noDeviceMessageOpen = true;
    CMsgWnd::Ask(this, QLatin1String(names::kWarningTitleText),
                 QLatin1String(names::kNoConnectDeviceText));
    m_noDeviceMessageOpen = false;
}

void CMainWnd::OpenTrayMenu() {
    PopupMenu::open(this, QLatin1String(names::kTrayMenu), QCursor::pos() - QPoint(0, 50),
                    PopupMenu::AlignLeft | PopupMenu::AlignTop);
}

void CMainWnd::DispatchMenuCommand(const QString& name) {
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
        ExitApplication();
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
    if (m_dpiPopup)
        m_dpiPopup->SetText(text);
    else
        m_dpiPopup = CDPIMsg::Create(this, text);
}

void CMainWnd::CloseDpiPopup() {
    killTimer(nullptr, kDpiPopupTimer);
    if (m_dpiPopup)
        m_dpiPopup->close(0);
    m_dpiPopup = nullptr;
}

// --- The device link's host -----------------------------------------------------------------

ProfileRecord& CMainWnd::ActiveProfile() {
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
    hide();
}

void CMainWnd::CheckFirmwareVersion(const std::optional<FirmwareVersion>& version) {
    MsgBoxConfirmation confirmation;
    const FirmwareCheckEnvironment env{m_device, confirmation, *m_setup.launcher,
                                       UpdaterPath(m_setup.paths.installFolder())};
    if (clicksmith::CheckFirmwareVersion(version, env) == 0)
        ExitApplication(); // the updater gets the mouse to itself
}

} // namespace clicksmith
