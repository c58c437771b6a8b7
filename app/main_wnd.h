#pragma once

// The one top-level window: it hosts the five pages in the sections of main.xml, owns the loaded
// settings and the device link, lives in the tray when hidden, and routes the window messages
// and the pop-up menu commands of the whole program.

#include "app/load_problems.h"
#include "app/page.h"
#include "app/profile_bar.h"
#include "app/profile_rules.h"
#include "app/shell_common.h"
#include "app/unapplied_changes.h"
#include "config/device_description.h"
#include "config/paths.h"
#include "config/settings_files.h"
#include "device/device_link.h"
#include "device/firmware_check.h"
#include "platform/ui/accents.h"
#include "platform/ui/skin_window.h"

#include <QIcon>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace clicksmith {

class Autostart;
class CDPIMsg;
class TrayIcon;

// What the main window is given; every empty member takes the program's own service.
struct ShellSetup {
    DataPaths paths = DataPaths::FromEnvironment();
    // An automatic start passes arguments; only whether there are any matters.
    bool commandLineEmpty = true;
    // The device-access plug-in; default: the one CLICKSMITH_DEVICE chooses.
    std::function<std::unique_ptr<DeviceAccess>()> loadDevice;
    std::unique_ptr<PointerSettings> pointer;
    std::unique_ptr<Pauser> pauser;
    std::unique_ptr<UpdaterLauncher> launcher;
    std::function<void(const QUrl&)> openUrl;
    PageFactory createPages;
    // Whether the desktop has a notification area: a fixed answer, or a probe asked now and
    // then; default: ask the desktop.
    std::optional<bool> trayAvailable;
    std::function<bool()> trayProbe;
    // "sim" or "hid" for device_label; default: CLICKSMITH_DEVICE.
    std::optional<QString> deviceKind;
};

class CMainWnd : public SkinWindow, public DeviceLinkHost {
    Q_OBJECT
public:
    explicit CMainWnd(ShellSetup setup = {});
    ~CMainWnd() override;

    QString skinFile() const override { return QStringLiteral("main.xml"); }
    QString windowClassName() const override { return QStringLiteral("Mouse Driver"); }

    void notify(const Notification& n) override;
    void handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam,
                             const QString& text) override;

    // Whether the window may be shown at start: a ready mouse and an empty command line.
    bool ShowAtStart() const;
    // Shows what start-up shows: the window when ShowAtStart, else nothing while a notification
    // area holds the icon; without one, what the icon would give (the no-mouse message first,
    // then the window), since nothing else could reach the program.
    void ShowAtStartup();
    bool trayAvailable() const;
    // A notification area appeared or went away.
    void TrayAvailabilityChanged(bool available);

    // A short note over the pages after an apply: its success, or what failed and why.
    void ShowApplyOutcome(bool ok, const QString& text);
    // Whether some profile holds edits the mouse has not been given.
    bool HasUnappliedChanges();
    // The Apply button marks edits of the active profile that were not applied.
    void UpdateApplyMarker();
    // Ends the program, asking first when edits would not reach the mouse. False when the user
    // chose to stay.
    bool RequestExit();

    // The gear button's panel and the drop button's accent colours.
    void OpenSettings();
    void OpenSkinMenu();
    void ChooseLanguage(const QString& fileName);
    void ChooseAccent(const QString& name);
    const Accents& accents() const { return m_accents; }

    // Hands the worker the active profile and shows the busy indicator until it is done.
    void PostApply();
    // Every page shows the active profile.
    void RefreshPages();
    void RestoreOrWarn();
    void ShowNoDeviceMessage();
    void DispatchMenuCommand(const QString& name);
    void OpenTrayMenu();
    void ShowDpiPopup(int value);
    void CloseDpiPopup();

    // For the pages.
    ConfigurationState& state() { return m_state; }
    const DataPaths& paths() const { return m_setup.paths; }
    const DeviceDescription& deviceDescription() const { return m_device; }
    // The page in `slot`; nullptr for a slot without a page, or whose section was never shown.
    CPage* page(PageSlot slot) const;
    DeviceLink* deviceLink() const { return m_link.get(); }
    ProfileBarRules& profileRules() { return *m_rules; }
    CProfileBar& profileBar() { return m_profileBar; }
    CDPIMsg* dpiPopup() const;
    TrayIcon* trayIcon() const { return m_tray; }
    bool noDeviceMessageOpen() const { return m_noDeviceMessageOpen; }
    bool applyRunning() const { return m_pendingApplies > 0; }

    // DeviceLinkHost
    ProfileRecord& ActiveProfile() override;
    void SaveProfileList() override;
    void ShowDpiStage(int stage) override;
    void ShowReportRate(int option) override;
    void ShowButtonMode(int mode) override;
    void HideWindow() override;
    // Offers the updater when the mouse's version differs; once it runs, the utility ends.
    void CheckFirmwareVersion(const std::optional<FirmwareVersion>& version) override;
    void ApplyFinished(const ApplyWorker::Done& done) override;

signals:
    // The user chose "exit", or the firmware updater was started: the application ends once the
    // event loop returns.
    void exitRequested();
    // An apply ended and its settings files were written.
    void applyFinished(bool sentToMouse);

protected:
    void initWindow() override;
    // Sections other than the button page are built when first shown, and their pages then.
    void sectionBuilt(QWidget* section) override;
    void closeEvent(QCloseEvent* e) override;
    void notified(const Notification& n) override;

private:
    void InitMainWindow();
    void LoadSettings();
    void StartDeviceLink();
    void BindControls();
    void ShowSection(const QString& selector);
    void OpenWebsite();
    void HideToTray();
    void ExitApplication();
    void SetBusy(bool busy);
    // After an apply: tells the user when the mouse refused reports (the settings are saved).
    void ReportApplyOutcome(const ApplyWorker::Done& done);
    // Every open window shows the texts of the current language.
    void Retext();
    void ShowCloseTip();
    QString DeviceLabelText() const;
    void ShowDeviceLabel();
    // The style sheet and the section icons in the accent `name`.
    void ShowAccent(const QString& name);
    template <class F>
    void ForEachPage(F&& f) {
        for (int slot = 0; slot < kPageCount; ++slot)
            if (CPage* p = page(PageSlot(slot)))
                f(*p);
    }

    ShellSetup m_setup;
    DeviceDescription m_device;
    ConfigurationState m_state;
    std::unique_ptr<ProfileBarRules> m_rules;
    CProfileBar m_profileBar;
    ShellPages m_pages;
    QIcon m_icon;
    TrayIcon* m_tray = nullptr;
    QPointer<CDPIMsg> m_dpiPopup;
    std::unique_ptr<MessageReceiver> m_deviceMessages;
    std::unique_ptr<DeviceLink> m_link; // destroyed first: its last applies still report here
    UnappliedChanges m_changes;
    // What each apply still running sends, and for which profile.
    std::map<uint64_t, std::pair<const ProfileRecord*, std::unique_ptr<ProfileRecord>>> m_sent;
    Accents m_accents;
    std::unique_ptr<Autostart> m_autostart;
    bool m_exiting = false;
    bool m_noDeviceMessageOpen = false;
    bool m_applyFailureOpen = false; // one box however many applies end meanwhile
    int m_pendingApplies = 0;
    LoadProblems m_loadProblems; // told to the user once the event loop runs
};

} // namespace clicksmith
