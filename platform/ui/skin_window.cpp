/*
 * Implements the base of every window: create() reads the layout's "frameless" flag ahead, sets
 * the owner and flags, loads the layout with its deferred containers held back, then gives texts,
 * binds the controls through a NotificationBridge and watches first shows before calling
 * initWindow(). dispatch() sends each notification to the pump of the sender's nearest
 * virtual-window container, or else to notify(), and then calls notified(). showModal() runs a
 * nested QEventLoop whose result slot it shares with close(), closeEvent() and endModal();
 * m_closeResult carries close(int)'s value into closeEvent(). Deferred containers and labels with
 * a "picture" are built or filled on their first Show, and Escape and Return press the cancel and
 * default buttons while the window answers dialog keys.
 */
#include "skin_window.h"

#include "language.h"
#include "modal_script.h"
#include "notification_bridge.h"
#include "post.h"
#include "skin.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QXmlStreamReader>

#include <functional>

namespace clicksmith {

namespace {

// Marks each QTimer made by setTimer with its id; killTimer clears it, so that a timer waiting for
// deleteLater is no longer found.
constexpr char kTimerIdProperty[] = "clicksmithTimerId";
constexpr char kDeferredProperty[] = "deferred";
constexpr char kPictureProperty[] = "picture";

// Only direct children of `owner` are searched, so equal ids on different controls never meet;
// gives the first match, or nullptr when there is none.
QTimer* skinTimer(QWidget* owner, int id) {
    for (QTimer* t : owner->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        const QVariant v = t->property(kTimerIdProperty);
        if (v.isValid() && v.toInt() == id)
            return t;
    }
    return nullptr;
}

// Whether the top widget of the layout file asks for a window without a frame ("frameless"),
// read ahead of the load. False when the file cannot be read or says nothing before its first
// child: the loaded form has the last word.
bool LayoutAsksFrameless(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&in);
    // Only the properties of the first (top) widget count; the look-ahead stops at its first child
    // widget or layout, and a "frameless" written after them is read from the loaded form instead.
    int widgets = 0; // <widget> elements open
    while (!xml.atEnd()) {
        xml.readNext();
        // The end of a widget element is reached only once the top widget has closed, as a second
        // widget start returns earlier.
        if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            return false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("widget")) {
            if (++widgets > 1)
                return false;
        } else if (widgets == 1 && xml.name() == QLatin1String("layout")) {
            return false;
        } else if (widgets == 1 && xml.name() == QLatin1String("property") &&
                   xml.attributes().value(QLatin1String("name")) == QLatin1String("frameless")) {
            // <property name="frameless"><bool>true</bool></property> gives true; any other value
            // element or text gives false.
            return xml.readNextStartElement() && xml.name() == QLatin1String("bool") &&
                   xml.readElementText().trimmed() == QLatin1String("true");
        }
    }
    return false;
}

} // namespace

// Tells its window about a watched widget's first show, then stops watching it. An object of its
// own, so that windows keep their eventFilter to themselves.
class SkinWindow::FirstShowFilter final : public QObject {
public:
    // Parented to the window, so it is deleted with it.
    FirstShowFilter(QObject* owner, std::function<void(QWidget*)> shown)
        : QObject(owner), m_shown(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            // Removed before the callback, so that each widget reports its first Show only, even
            // when the callback shows it again.
            watched->removeEventFilter(this);
            m_shown(static_cast<QWidget*>(watched));
        }
        // False lets the Show event reach the widget as usual.
        return false;
    }

private:
    std::function<void(QWidget*)> m_shown;
};

SkinWindow::SkinWindow() {
    detail::registerPostTarget(this);
}

SkinWindow::~SkinWindow() {
    // No message may be queued for a window that is going away; the ones already queued are
    // discarded with the object.
    detail::unregisterPostTarget(this);
    // Closing a window moves the focus, and its pages may be gone already: from here on the
    // controls report nothing.
    delete m_bridge;
    // Nulled so that bindControls and buildSection find no bridge for the rest of the destruction.
    m_bridge = nullptr;
    // A modal run still going ends with 0 here, so showModal returns; its `alive` check then
    // leaves the members alone.
    endModal(0);
}

bool SkinWindow::create(QWidget* owner, Qt::WindowFlags flags) {
    // A second create() fails and leaves the form already built in place.
    if (m_form) {
        m_error = QStringLiteral("%1 is already created").arg(windowClassName());
        return false;
    }
    // Owner and flags are set before the layout is loaded: set afterwards, they would unpolish
    // and polish every loaded control again, as the application's style sheet follows the parent.
    QWidget* oldOwner = parentWidget();
    const Qt::WindowFlags oldFlags = windowFlags();
    // The look-ahead puts the frameless hint into the flags before the load; the loaded form is
    // checked again below.
    const bool framelessAhead = LayoutAsksFrameless(Skin::filePath(skinFile()));
    setParent(owner,
              flags | Qt::Window | (framelessAhead ? Qt::FramelessWindowHint : Qt::WindowFlags()));
    QString error;
    QWidget* form = Skin::loadLayout(skinFile(), this, &error, &m_deferred);
    if (!form) {
        // A failed create gives the window back its old parent and flags.
        setParent(oldOwner, oldFlags);
        m_error = error;
        qCWarning(lcUi).noquote() << windowClassName() << "cannot be built:" << error;
        return false;
    }
    m_form = form;
    m_error.clear();
    setObjectName(windowClassName());

    // A form saved as a dialog or main window becomes a plain part of this window; a dialog
    // form would still hide itself on Escape.
    if (m_form->inherits("QDialog") || m_form->inherits("QMainWindow"))
        qCWarning(lcUi, "%s: the top widget should be a plain QWidget, not a %s",
                  qPrintable(skinFile()), m_form->metaObject()->className());
    // Without this, a form saved as a window would stay a top-level window of its own instead of a
    // child of this one.
    m_form->setWindowFlags(Qt::Widget);
    const bool frameless = m_form->property("frameless").toBool();
    // Set again only when the look-ahead was wrong, for example when the property comes after the
    // top widget's layout.
    if (frameless != framelessAhead) // written where the look-ahead does not read it
        setParent(owner,
                  flags | Qt::Window | (frameless ? Qt::FramelessWindowHint : Qt::WindowFlags()));
    // 0 when the property is absent: then no strip drags the window.
    m_captionHeight = m_form->property("caption").toInt();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_form);
    // A 400×300 form whose minimum size hint is 420×280 gives a 420×300 window.
    resize(m_form->size().expandedTo(m_form->minimumSizeHint()));

    applyTextKeys(m_form);
    setWindowTitle(m_form->windowTitle());
    if (!m_form->windowIcon().isNull())
        setWindowIcon(m_form->windowIcon());

    m_bridge = new NotificationBridge(this);
    m_bridge->bind(m_form);
    watchFirstShows(m_form);
    // Pumps added before create() can only be checked against the layout now.
    for (auto it = m_pumps.cbegin(); it != m_pumps.cend(); ++it) {
        if (!m_form->findChild<QWidget*>(it.key()))
            qCWarning(lcUi, "%s has no container '%s' for its virtual window",
                      qPrintable(skinFile()), qPrintable(it.key()));
    }
    initWindow();
    return true;
}

void SkinWindow::setVisible(bool visible) {
    // Only showing is refused; hiding always passes through.
    if (visible && !m_form) {
        qCWarning(lcUi).noquote() << windowClassName() << "shown without a layout: stays hidden";
        return;
    }
    QWidget::setVisible(visible);
}

int SkinWindow::showModal() {
    if (!m_form) {
        qCWarning(lcUi).noquote() << windowClassName() << "run modally without a layout";
        return 0;
    }
    if (m_modalLoop) {
        qCWarning(lcUi).noquote() << windowClassName() << "is already running modally";
        return 0;
    }
    // A handler may delete the window while the loop runs; the QPointer tells whether the members
    // may still be touched afterwards.
    QPointer<SkinWindow> alive(this);
    int result = 0;
    QEventLoop loop;
    // Both point into this stack frame; endModal writes the result through them and clears them,
    // and they are cleared again below once the loop returns.
    m_modalLoop = &loop;
    m_modalResult = &result;
    // Starts from 0, so a run ended by any other close returns 0.
    m_closeResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    focusInitialControl();
    if (ModalScript::isEnabled())
        ModalScript::answer(this);
    // Returns once endModal exits the loop.
    loop.exec(QEventLoop::DialogExec);
    if (alive) {
        m_modalLoop = nullptr;
        m_modalResult = nullptr;
        // A run ended by close() has hidden the window already; one ended through endModal alone
        // is hidden here.
        if (isVisible())
            hide();
        setWindowModality(Qt::NonModal);
    }
    return result;
}

void SkinWindow::close(int result) {
    // closeEvent reads m_closeResult, so it must be set before QWidget::close sends the close
    // event.
    m_closeResult = result;
    // A second endModal after closeEvent's does nothing, as the first cleared m_modalLoop.
    if (QWidget::close())
        endModal(result); // when no close event came, the run still ends
    // Reset so that a later close from the window manager or a plain close() gives 0.
    m_closeResult = 0;
}

void SkinWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // A subclass that ignores the event keeps the modal run going.
    if (e->isAccepted())
        endModal(m_closeResult);
    m_closeResult = 0;
}

void SkinWindow::endModal(int result) {
    // Called from close(), closeEvent() and the destructor; outside a modal run it does nothing.
    if (!m_modalLoop)
        return;
    *m_modalResult = result;
    // exit() only makes exec() return later; the pointers are cleared now, so that a second call
    // before that returns early.
    m_modalLoop->exit(0);
    m_modalLoop = nullptr;
    m_modalResult = nullptr;
}

void SkinWindow::centerWindow() {
    QRect area;
    // The owner's visible window comes first, then this window's screen, then the primary screen.
    if (QWidget* owner = parentWidget(); owner && owner->window()->isVisible())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Empty when no screen is known: the window stays where it is.
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    // With a 1920×1080 area at 0,0 and a 400×300 frame, the centre is (959, 539) and the top-left
    // becomes (760, 390).
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void SkinWindow::setTimer(QWidget* control, int id, int ms) {
    QWidget* owner = control ? control : this;
    QTimer* timer = skinTimer(owner, id);
    // An existing timer of the same owner and id is reused, so setting it again restarts it with
    // the new interval.
    if (!timer) {
        timer = new QTimer(owner); // ends with its control
        timer->setProperty(kTimerIdProperty, id);
        // The timer is a child of `owner`, so it and its connection end before `owner` does.
        connect(timer, &QTimer::timeout, this, [this, owner, id] {
            dispatch({QString::fromLatin1(ntype::kTimer), owner, owner->objectName(), id, 0});
        });
    }
    timer->start(ms);
}

void SkinWindow::killTimer(QWidget* control, int id) {
    if (QTimer* timer = skinTimer(control ? control : this, id)) {
        timer->stop();
        timer->deleteLater();
        // Cleared so that a setTimer with the same id before the deletion makes a new timer
        // instead of restarting this one.
        timer->setProperty(kTimerIdProperty, QVariant());
    }
}

void SkinWindow::addVirtualWindow(const QString& name, NotifyPump* pump) {
    // Replaces an earlier pump of the same name.
    m_pumps.insert(name, pump);
    if (m_form && !m_form->findChild<QWidget*>(name))
        qCWarning(lcUi, "%s has no container '%s' for its virtual window", qPrintable(skinFile()),
                  qPrintable(name));
}

void SkinWindow::removeVirtualWindow(const QString& name) {
    m_pumps.remove(name);
}

void SkinWindow::bindControls(QWidget* root) {
    if (m_bridge && root)
        m_bridge->bind(root);
}

NotifyPump* SkinWindow::pumpFor(QWidget* control) const {
    if (m_pumps.isEmpty())
        return nullptr;
    // Walks up from the control, stopping before the window, so the nearest named container wins:
    // a control in "page2" inside "pages", with pumps for both, goes to page2's pump.
    for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
        if (NotifyPump* pump = m_pumps.value(w->objectName()))
            return pump;
    }
    return nullptr;
}

void SkinWindow::dispatch(const Notification& n) {
    // A sender with no pumped container, or none at all, goes to notify().
    if (NotifyPump* pump = pumpFor(n.sender))
        pump->notify(n);
    else
        notify(n);
    // A window is never deleted from inside its own notifications (deleteLater is the way).
    notified(n);
}

void SkinWindow::notify(const Notification&) {}

void SkinWindow::handleCustomMessage(int, intptr_t, intptr_t, const QString&) {}

void SkinWindow::watchFirstShows(QWidget* root) {
    // Made once and shared by every watched widget.
    if (!m_firstShows)
        m_firstShows = new FirstShowFilter(this, [this](QWidget* w) { firstShown(w); });
    const auto watch = [this](QWidget* w) {
        // A "picture" property counts even when empty; firstShown then loads nothing.
        if (w->property(kDeferredProperty).toBool() || w->property(kPictureProperty).isValid())
            w->installEventFilter(m_firstShows);
    };
    watch(root);
    // findChildren is recursive, so nested containers and labels are watched too.
    for (QWidget* w : root->findChildren<QWidget*>())
        watch(w);
}

void SkinWindow::firstShown(QWidget* widget) {
    // The container may have been built already by buildSection or buildAllSections before its
    // first show.
    if (widget->property(kDeferredProperty).toBool() && m_deferred.isPending(widget->objectName()))
        buildSection(widget);
    // Read when first shown: pictures that wait for a hover cost no memory until then.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString picture = label->property(kPictureProperty).toString();
        // A picture file that cannot be read gives a null pixmap, so the label shows no picture.
        if (!picture.isEmpty())
            label->setPixmap(QPixmap(Skin::filePath(picture)));
    }
}

bool SkinWindow::buildSection(const QString& name) {
    // No form before create(), so nothing is built then.
    auto* container = m_form ? m_form->findChild<QWidget*>(name) : nullptr;
    if (!container || !m_deferred.isPending(name))
        return false;
    return buildSection(container);
}

bool SkinWindow::buildSection(QWidget* container) {
    QString error;
    QWidget* content = m_deferred.build(container, &error);
    if (!content) {
        qCWarning(lcUi).noquote() << skinFile() << "cannot build" << container->objectName()
                                  << error;
        return false;
    }
    // The new content gets texts, binding and first-show watching in the same order create() gives
    // them to the form, then sectionBuilt() runs.
    applyTextKeys(content);
    if (m_bridge)
        m_bridge->bind(content);
    watchFirstShows(content);
    sectionBuilt(container);
    return true;
}

void SkinWindow::buildAllSections() {
    // Building a section may reveal sections inside it.
    while (m_form && !m_deferred.pending().isEmpty()) {
        // Read again each round, as a build may add names; a name without a container is discarded
        // so that the loop moves on.
        const QString name = m_deferred.pending().constFirst();
        if (auto* container = m_form->findChild<QWidget*>(name))
            buildSection(container);
        else
            m_deferred.discard(name);
    }
}

bool SkinWindow::event(QEvent* e) {
    // Posted messages are taken before QWidget sees the event.
    if (detail::deliverWindowMessage(this, e))
        return true;
    return QWidget::event(e);
}

void SkinWindow::mousePressEvent(QMouseEvent* e) {
    // y is in widget coordinates, so a press inside the top m_captionHeight pixels drags; with the
    // default 0 nothing drags. windowHandle() is null until the window exists natively.
    if (e->button() == Qt::LeftButton && e->position().y() < m_captionHeight && windowHandle()) {
        windowHandle()->startSystemMove();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

namespace {

// A button the keyboard may press: shown and enabled.
QAbstractButton* usable(QAbstractButton* b) {
    // isVisibleTo(window) counts a button on a hidden page as hidden, while a window not shown yet
    // still counts as showing it.
    return b && b->isVisibleTo(b->window()) && b->isEnabled() ? b : nullptr;
}

} // namespace

QAbstractButton* SkinWindow::cancelButton() const {
    // cancel_btn is tried before exit_btn.
    for (const char* name : {"cancel_btn", "exit_btn"})
        if (auto* b = usable(findChild<QAbstractButton*>(QLatin1String(name))))
            return b;
    return nullptr;
}

QAbstractButton* SkinWindow::defaultButton() const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault() && usable(b))
            return b;
    // Without an enabled, shown default push button, ok_btn is the fallback.
    return usable(findChild<QAbstractButton*>(QStringLiteral("ok_btn")));
}

void SkinWindow::focusInitialControl() {
    // A focus already on a visible control is kept.
    if (QWidget* f = focusWidget(); f && f->isVisibleTo(this))
        return;
    // Follows the tab order; the window check skips fields of child windows.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit && !edit->isReadOnly() && edit->isEnabled() && edit->isVisibleTo(this) &&
            edit->window() == this) {
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            return;
        }
    }
    if (QAbstractButton* b = defaultButton())
        b->setFocus(Qt::TabFocusReason);
}

bool SkinWindow::answersDialogKeys() const {
    return m_modalLoop || windowType() == Qt::Dialog;
}

void SkinWindow::keyPressEvent(QKeyEvent* e) {
    // Keys the focused control did not take come here.
    if (e->modifiers() & ~Qt::KeypadModifier || !answersDialogKeys()) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (QAbstractButton* b = cancelButton())
            b->click();
        else
            close(0);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // A checkable focused push button is a toggle, so Return presses the default button
        // instead.
        if (QAbstractButton* b =
                focused && !focused->isCheckable() ? usable(focused) : defaultButton())
            b->click();
        // Accepted even when no button was there, so the key goes no further.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SkinWindow::reportMissingControl(const QString& name, const char* type) const {
    qCWarning(lcUi, "%s: no %s named '%s'", qPrintable(skinFile()), type, qPrintable(name));
}

} // namespace clicksmith
