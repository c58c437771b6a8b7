/*
 * Names the strings the shell shares with the skin: each layout's control names, the page
 * containers, the menu files with the items the shell handles, and the language keys. Each
 * layout's names are also gathered in a per-layout array. Code finds controls and matches
 * notifications by these constants, as the settings panel does with n.from(names::kLanguageCombo).
 * Renaming a control in a layout therefore needs the matching change here.
 */
#pragma once

// The shell's side of the contract with the skin: the controls it binds, by layout, and the
// language keys it asks for. Every name the shell uses is here, so that one test can hold the skin
// to all of them.

namespace clicksmith::names {

// main.xml
inline constexpr char kExitBtn[] = "exit_btn";
inline constexpr char kMinBtn[] = "min_btn";
inline constexpr char kSkinBtn[] = "skin_btn";
inline constexpr char kSettingBtn[] = "setting_btn";
inline constexpr char kLogoBtn[] = "logo_btn";
inline constexpr char kKeyBtn[] = "key_btn";
inline constexpr char kPerformanceBtn[] = "performance_btn";
inline constexpr char kLightBtn[] = "light_btn";
inline constexpr char kMacroBtn[] = "macro_btn";
inline constexpr char kGunBtn[] = "gun_btn";
// profile_combo through btn_reset_profile are the profile bar's controls described in
// profile_bar.h; that class keeps the combo, the name edit and the delete button.
inline constexpr char kProfileCombo[] = "profile_combo";
inline constexpr char kAddProfileBtn[] = "btn_add_profile";
inline constexpr char kDeleteProfileBtn[] = "btn_delete_profile";
inline constexpr char kMenuProfileBtn[] = "btn_menu_profile";
inline constexpr char kProfileNameEdit[] = "edit_profile_name";
inline constexpr char kResetProfileBtn[] = "btn_reset_profile";
inline constexpr char kApplyBtn[] = "btn_apply";
inline constexpr char kConfigTab[] = "config_tab";
inline constexpr char kMainTab[] = "main_tab";
inline constexpr char kRingVer[] = "ring_ver";
inline constexpr char kDisableWindowVer[] = "disable_window_ver";
inline constexpr char kDeviceLabel[] = "device_label";
inline constexpr char kApplyMarker[] = "apply_marker";
inline constexpr char kApplyNote[] = "apply_note";

// A constant added above for main.xml belongs in this list as well, or a walk over the list will
// not see it.
inline constexpr const char* kMainControls[] = {
    kExitBtn,          kMinBtn,         kSkinBtn,          kSettingBtn,     kLogoBtn,
    kKeyBtn,           kPerformanceBtn, kLightBtn,         kMacroBtn,       kGunBtn,
    kProfileCombo,     kAddProfileBtn,  kDeleteProfileBtn, kMenuProfileBtn, kProfileNameEdit,
    kResetProfileBtn,  kApplyBtn,       kConfigTab,        kMainTab,        kRingVer,
    kDisableWindowVer, kDeviceLabel,    kApplyMarker,      kApplyNote};

// The containers of the five pages, in the order they are initialised.
inline constexpr const char* kPageNames[] = {"ButtonPage", "PerformancePage", "LightPage",
                                             "MacroPage", "GunPage"};

// msg.xml
inline constexpr char kOkBtn[] = "ok_btn";
// cancel_btn belongs to msg.xml alone; ok_btn is also used by settings.xml.
inline constexpr char kCancelBtn[] = "cancel_btn";
inline constexpr char kLabelTitle[] = "label_title";
inline constexpr char kLabelString[] = "label_string";
inline constexpr char kButtonRow[] = "button_row";
inline constexpr char kDialogFrame[] = "dialog_frame";
// main.xml, msg.xml and settings.xml all list exit_btn through this one constant, so the name
// cannot drift between them.
inline constexpr const char* kMsgControls[] = {kOkBtn, kCancelBtn, kExitBtn, kLabelTitle,
                                               kLabelString};

// settings.xml
inline constexpr char kLanguageCombo[] = "language_combo";
// The settings panel disables this box when its host has no Autostart object.
inline constexpr char kAutostartCheck[] = "autostart_check";
// Shows the settings folder with native separators; open_settings_folder_btn opens the same path
// as a local file URL.
inline constexpr char kSettingsFolderEdit[] = "settings_folder_edit";
inline constexpr char kOpenSettingsFolderBtn[] = "open_settings_folder_btn";
// On ok_btn the settings panel closes with result 1, on exit_btn with 0.
inline constexpr const char* kSettingsControls[] = {
    kLanguageCombo, kAutostartCheck, kSettingsFolderEdit, kOpenSettingsFolderBtn, kOkBtn, kExitBtn};

// dpi.xml
inline constexpr char kDpiValueLabel[] = "dpi_value_label";
// dpi.xml has one control the shell binds, the value label.
inline constexpr const char* kDpiControls[] = {kDpiValueLabel};

// Menus, and the items the shell itself acts on.
inline constexpr char kTrayMenu[] = "traymenu.xml";
// Unlike the control names above, menu constants name layout files, with the .xml extension.
inline constexpr char kProfileMenu[] = "profilemenu.xml";
inline constexpr const char* kTrayMenuItems[] = {"configuration", "exit"};
// These are the items of profilemenu.xml behind the profile bar's .pbin import and export.
inline constexpr const char* kProfileMenuItems[] = {"import_profile", "export_profile"};

// Language keys.
inline constexpr char kMouseNameText[] = "mouse_name_text";
// Unlike control names, every key ends in "_text".
inline constexpr char kWebsiteText[] = "website_text";
inline constexpr char kProfileText[] = "profile_text";
inline constexpr char kWarningTitleText[] = "warning_title_text";
inline constexpr char kDeleteProfileText[] = "delete_profile_text";
inline constexpr char kResetProfileText[] = "reset_profile_text";
inline constexpr char kNoConnectDeviceText[] = "no_connect_device_text";
inline constexpr char kUpdateFwText[] = "update_fw_text";
inline constexpr char kImportProfileFailText[] = "import_profile_fail_text";
inline constexpr char kExportProfileFailText[] = "export_profile_fail_text";
inline constexpr char kVirtualMouseText[] = "virtual_mouse_text";
inline constexpr char kUsbMouseText[] = "usb_mouse_text";
inline constexpr char kNoDeviceText[] = "no_device_text";
inline constexpr char kAppliedText[] = "applied_text";
inline constexpr char kApplyNoMouseText[] = "apply_no_mouse_text";
inline constexpr char kQuitUnappliedText[] = "quit_unapplied_text";
inline constexpr char kAutostartFailText[] = "autostart_fail_text";
inline constexpr char kCloseToTrayTipText[] = "close_to_tray_tip_text";
inline constexpr char kCloseQuitTipText[] = "close_quit_tip_text";
inline constexpr char kApplyPendingTipText[] = "apply_pending_tip_text";
inline constexpr char kApplyTipText[] = "apply_tip_text";
inline constexpr char kDeleteProfileTipText[] = "delete_profile_tip_text";
inline constexpr char kDeleteLastProfileTipText[] = "delete_last_profile_tip_text";
inline constexpr char kImportProfileTitleText[] = "import_profile_title_text";
inline constexpr char kExportProfileTitleText[] = "export_profile_title_text";

// A key added above is only covered by a walk over this list once it is added here as well.
inline constexpr const char* kLanguageKeys[] = {
    kMouseNameText,         kWebsiteText,        kProfileText,
    kWarningTitleText,      kDeleteProfileText,  kResetProfileText,
    kNoConnectDeviceText,   kUpdateFwText,       kImportProfileFailText,
    kExportProfileFailText, kVirtualMouseText,   kUsbMouseText,
    kAppliedText,           kApplyNoMouseText,   kQuitUnappliedText,
    kAutostartFailText,     kCloseToTrayTipText, kCloseQuitTipText,
    kApplyPendingTipText,   kApplyTipText,       kImportProfileTitleText,
    kExportProfileTitleText};

} // namespace clicksmith::names
