#pragma once

// The base of every window and dialog: builds itself from a layout of the skin, reports what its
// controls do as notifications, routes those of a virtual window's controls to its page, receives
// posted messages, runs modally and carries per-control timers.
//
//   class MsgWnd : public SkinWindow {
//       QString skinFile() const override { return "msg.xml"; }
//       QString windowClassName() const override { return "MsgWnd"; }
//       void notify(const Notification& n) override {
//           if (n.is(ntype::kClick) && n.from("ok_btn")) close(1);
//       }
//   };
//   MsgWnd box;
//   if (!box.create(owner)) report(box.errorString());
//   box.centerWindow();
//   if (box.showModal() == 1) ...
//
// A dialog (a window created with Qt::Dialog, or any window while it runs modally) answers the
// keyboard the same way everywhere: Escape presses `cancel_btn`, else the title bar's `exit_btn`,
// else closes with 0; Return presses the focused push button, else the default button (a
// QPushButton marked `default`, else `ok_btn`). A modal run starts with the focus on the first
// editable field, else on the default button.

#include "deferred_sections.h"
#include "notification.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QEventLoop;

namespace clicksmith {

class NotificationBridge;

class SkinWindow : public QWidget {
    Q_OBJECT
public:
    SkinWindow();
    ~SkinWindow() override;

    virtual QString skinFile() const = 0;
    virtual QString windowClassName() const = 0;

    // Loads skinFile() from the skin folder, shows the texts of the controls in resource-text
    // mode, binds every control, then calls initWindow(). `owner` keeps the window above it and
    // centred on it. False, with errorString(), when the layout cannot be built: the window then
    // stays empty and must not be shown. A layout's top widget may carry the dynamic properties
    // "frameless" (bool) and "caption" (height in pixels of the strip that drags the window).
    bool create(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    bool isCreated() const { return m_form != nullptr; }
    QString errorString() const { return m_error; }
    QWidget* form() const { return m_form; }
    // Refuses to show a window whose layout was not built.
    void setVisible(bool visible) override;

    // Shows the window modally and returns the result given to close(); 0 when the window was
    // closed in another way, or was never created. A ModalScript answers instead of the user
    // when a test enabled it.
    int showModal();
    bool isModalRunning() const { return m_modalLoop != nullptr; }
    // Hides the window and ends its modal run with `result`.
    void close(int result);
    using QWidget::close;
    void centerWindow();

    // What Escape and Return press in this dialog (nullptr: none there).
    QAbstractButton* cancelButton() const;
    QAbstractButton* defaultButton() const;
    // The first editable field, else the default button, takes the focus when none has it.
    void focusInitialControl();

    // The control `name` of type T in this window, or nullptr (logged: names are the contract
    // with the skin).
    template <class T = QWidget>
    T* find(const QString& name) const {
        T* control = findChild<T*>(name);
        if (!control)
            reportMissingControl(name, T::staticMetaObject.className());
        return control;
    }

    // Repeating timer `id` of `control` (nullptr: the window itself): every `ms` milliseconds a
    // "timer" notification from the control with wParam = id. Setting it again restarts it; it
    // ends with killTimer or with the control.
    void setTimer(QWidget* control, int id, int ms);
    void killTimer(QWidget* control, int id);
    using QObject::killTimer;

    // The controls inside the layout container named `name` (the nearest such container around
    // a control counts) report to `pump` instead of to notify(). May be called before create().
    void addVirtualWindow(const QString& name, NotifyPump* pump);
    void removeVirtualWindow(const QString& name);

    // Binds the controls of a subtree added after create() (rows, widgets built by code).
    void bindControls(QWidget* root);

    // Containers marked "deferred" in the layout are built when first shown; this builds one
    // now. False when no container of that name is waiting, or it cannot be built (logged).
    bool buildSection(const QString& name);
    // Builds every container still waiting: for what must see every control.
    void buildAllSections();
    bool isSectionWaiting(const QString& name) const { return m_deferred.isPending(name); }

    // Routes a notification to the page of the sender's virtual window, or to notify().
    void dispatch(const Notification& n);

    virtual void notify(const Notification& n);
    virtual void handleCustomMessage(int msg, intptr_t wParam, intptr_t lParam,
                                     const QString& text);

protected:
    // Called once the layout is built and bound; bind the controls by name here.
    virtual void initWindow() {}
    // Runs after every notification was handled, by a page or by notify().
    virtual void notified(const Notification& n) { (void)n; }
    // A deferred container has just been built, bound and given its texts.
    virtual void sectionBuilt(QWidget* section) { (void)section; }

    bool event(QEvent* e) override;
    // Subclasses that override closeEvent (to hide instead, say) call this one when they accept.
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Whether Escape and Return act as in a dialog; by default for Qt::Dialog windows and while
    // running modally.
    virtual bool answersDialogKeys() const;

private:
    void endModal(int result);
    void reportMissingControl(const QString& name, const char* type) const;
    NotifyPump* pumpFor(QWidget* control) const;
    // Deferred containers and labels with a "picture" wait for their first show.
    class FirstShowFilter;
    void watchFirstShows(QWidget* root);
    void firstShown(QWidget* widget);
    bool buildSection(QWidget* container);

    QWidget* m_form = nullptr;
    NotificationBridge* m_bridge = nullptr;
    QString m_error;
    QHash<QString, NotifyPump*> m_pumps;
    DeferredSections m_deferred;
    FirstShowFilter* m_firstShows = nullptr;
    int m_captionHeight = 0;
    int m_closeResult = 0;
    QEventLoop* m_modalLoop = nullptr;
    int* m_modalResult = nullptr;
};

} // namespace clicksmith
