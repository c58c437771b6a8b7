/*
 * Checks the skinned window itself: building it from a layout in the skin folder, reporting build
 * errors, frameless and deferred sections, styling, scripted modal runs, and posting messages
 * across threads. Layouts come either from the test data folder or from small XML files that
 * WriteLayout puts in a temporary folder, which Skin::setFolder then points the windows at. Modal
 * runs never wait for a user: answers are queued with ModalScript::answerNext before showModal,
 * and each run takes the next one in order. CountingStyleSheet installs a counting proxy style
 * under a style sheet, so tests can check how often each named widget is polished.
 */
#include "ui_test_support.h"

#include "platform/ui/language.h"
#include "platform/ui/post.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

namespace clicksmith::test {
namespace {

using SkinWindowTest = UiTest;

// A dialog in the manner of the message and name boxes: ok closes with 1, cancel and exit with 0.
class Dialog : public TestWindow {
public:
    Dialog() : TestWindow(QStringLiteral("dialog.xml"), QStringLiteral("TestDialog")) {}
    // The base is called first, so the click or focus change is recorded in received before the
    // dialog acts on it. A killfocus from edit_name copies its text into committedName, which is
    // how a typed value gets kept.
    void notify(const Notification& n) override {
        TestWindow::notify(n);
        if (n.is(ntype::kKillFocus) && n.from("edit_name"))
            committedName = find<QLineEdit>("edit_name")->text();
        if (!n.is(ntype::kClick))
            return;
        // ok closes with 1 only when edit_name holds text. Otherwise the click is ignored and the
        // run goes on, which the empty-name modal case depends on.
        if (n.from("ok_btn") && !find<QLineEdit>("edit_name")->text().isEmpty())
            close(1);
        else if (n.from("cancel_btn") || n.from("exit_btn"))
            close(0);
    }
    // Stays empty until edit_name first loses focus.
    QString committedName;
};

TEST_F(SkinWindowTest, ALayoutThatCannotBeBuiltIsAClearErrorAndNeverAWindow) {
    QTemporaryDir empty;
    // Each case gives the text that errorString() must contain: the missing folder, or the file
    // that could not be found or parsed.
    struct Case {
        QString folder;
        QString file;
        QString mentions;
    };
    const QString data = QStringLiteral(CLICKSMITH_TEST_DATA);
    const QList<Case> cases = {
        {data + "/no_such_folder", "window.xml", "no_such_folder"},
        {empty.path(), "window.xml", "window.xml"},
        {data, "nothing_here.xml", "nothing_here.xml"},
        {data, "broken.xml", "broken.xml"},
    };
    for (const Case& c : cases) {
        // The folder applies to every window built after the call.
        Skin::setFolder(c.folder);
        TestWindow w(c.file);
        EXPECT_FALSE(w.create()) << c.file.toStdString();
        EXPECT_FALSE(w.isCreated());
        EXPECT_TRUE(w.errorString().contains(c.mentions)) << w.errorString().toStdString();
        // A failed build never runs the window's init step.
        EXPECT_EQ(w.initCalls, 0);
        EXPECT_EQ(w.showModal(), 0); // refuses at once instead of showing an empty window
        // show() on a window whose build failed leaves it hidden.
        w.show();
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(SkinWindowTest, CreateBuildsOnceAndShowsResourceTexts) {
    TestWindow w;
    ASSERT_TRUE(w.create());
    EXPECT_EQ(w.initCalls, 1);
    EXPECT_EQ(w.objectName(), "TestWnd");
    EXPECT_EQ(w.windowTitle(), "Test window");
    EXPECT_EQ(w.find<QLabel>("title_label")->text(), "Hello");
    // A text key with no entry in the resource texts is shown as the key itself.
    EXPECT_EQ(w.find<QLabel>("missing_label")->text(), "no_such_text");
    EXPECT_EQ(w.find<QPushButton>("tip_btn")->toolTip(), "A tip");
    EXPECT_EQ(w.find<QLabel>("no_such_control"), nullptr);
    // find() returns null when the control exists under that name but is not of the requested
    // type.
    EXPECT_EQ(w.find<QLabel>("page_btn"), nullptr); // right name, wrong kind

    // A second create() returns false and does not run init again.
    EXPECT_FALSE(w.create());
    EXPECT_EQ(w.initCalls, 1);

    Dialog d; // its layout asks for a frameless window
    ASSERT_TRUE(d.create());
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::FramelessWindowHint));

    auto* button = w.find<QPushButton>("tip_btn");
    // The button's text comes out as "Import && export". A QPushButton draws this as one
    // ampersand, not as a shortcut marker.
    setTextKey(button, "both_text");
    EXPECT_EQ(button->text(), "Import && export"); // an ampersand, not a shortcut

    auto* label = w.find<QLabel>("title_label");
    setTextKey(label, "configuration_text");
    EXPECT_EQ(label->text(), "Configuration");
    setTextKey(label, QString()); // an empty key gives an empty label
    EXPECT_EQ(label->text(), "");
}

// Writes `text` as the layout `name` of a skin folder of its own.
QString WriteLayout(const QTemporaryDir& folder, const QString& name, const QByteArray& text) {
    // Returns the full path on success, and an empty string when the file cannot be opened or is
    // written short; callers assert it is not empty.
    QFile out(QDir(folder.path()).filePath(name));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return {};
    return out.fileName();
}

// Counts how often each widget is styled: the style sheet hands every widget it styles to the
// application's own style.
class CountingStyle : public QProxyStyle {
public:
    // Wraps Fusion so widgets are still drawn by a real style. Counts are keyed by objectName, so
    // widgets that share a name share one count.
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    using QProxyStyle::polish;
    void polish(QWidget* w) override {
        ++styled[w->objectName()];
        QProxyStyle::polish(w);
    }
    QHash<QString, int> styled;
};

// For the life of the object: the counting style under a style sheet, as the utility runs.
class CountingStyleSheet {
public:
    // Saves the current sheet and the style name, then installs the counting style. Setting a
    // non-empty sheet makes polishing pass through the sheet to that style. The rule matches no
    // control in the layouts written here.
    CountingStyleSheet()
        : m_oldSheet(qApp->styleSheet()), m_oldStyle(QApplication::style()->name()),
          m_style(new CountingStyle) { // the application takes it
        QApplication::setStyle(m_style);
        qApp->setStyleSheet(QStringLiteral("QPushButton[role=\"x\"] { color: red; }"));
    }
    // Restores the sheet first, then a fresh style of the saved name. QApplication::setStyle owns
    // the counting style and deletes it when it is replaced.
    ~CountingStyleSheet() {
        qApp->setStyleSheet(m_oldSheet);
        QApplication::setStyle(QStyleFactory::create(m_oldStyle));
    }
    const QHash<QString, int>& styled() const { return m_style->styled; }

private:
    QString m_oldSheet;
    QString m_oldStyle;
    // Owned by the application after setStyle, so it is not deleted here.
    CountingStyle* m_style;
};

TEST_F(SkinWindowTest, FramelessIsHonouredWhereverTheLayoutSaysIt) {
    QTemporaryDir skin;
    // The property after the first child: the window still has no frame.
    ASSERT_FALSE(
        WriteLayout(skin, "late.xml", R"(<ui version="4.0"><widget class="QWidget" name="f">
  <widget class="QLabel" name="first_label"/>
  <property name="frameless" stdset="0"><bool>true</bool></property>
 </widget></ui>)")
            .isEmpty());
    // A child's property of that name is the child's own.
    ASSERT_FALSE(
        WriteLayout(skin, "child.xml", R"(<ui version="4.0"><widget class="QWidget" name="f">
  <widget class="QWidget" name="inner">
   <property name="frameless" stdset="0"><bool>true</bool></property>
  </widget>
 </widget></ui>)")
            .isEmpty());
    Skin::setFolder(skin.path());
    TestWindow late(QStringLiteral("late.xml"));
    ASSERT_TRUE(late.create());
    EXPECT_TRUE(late.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(late.isWindow());
    TestWindow child(QStringLiteral("child.xml"));
    ASSERT_TRUE(child.create());
    EXPECT_FALSE(child.windowFlags().testFlag(Qt::FramelessWindowHint));

    // A failed build leaves the window as it was: no owner, no flags of the layout.
    QWidget owner;
    TestWindow missing(QStringLiteral("no_such_layout.xml"));
    EXPECT_FALSE(missing.create(&owner, Qt::Dialog));
    EXPECT_EQ(missing.parentWidget(), nullptr);
}

TEST_F(SkinWindowTest, EveryControlOfAStackedLayoutIsStyledOnce) {
    QTemporaryDir skin;
    ASSERT_FALSE(
        WriteLayout(skin, "stack.xml", R"(<ui version="4.0"><widget class="QWidget" name="f">
  <property name="frameless" stdset="0"><bool>true</bool></property>
  <widget class="QStackedWidget" name="outer">
   <widget class="QStackedWidget" name="inner">
    <widget class="QWidget" name="page_a"><widget class="QPushButton" name="a_btn"/></widget>
    <widget class="QWidget" name="page_b"><widget class="QPushButton" name="b_btn"/></widget>
   </widget>
   <widget class="QWidget" name="page_c">
    <widget class="QScrollArea" name="rows_area">
     <property name="widgetResizable"><bool>true</bool></property>
     <widget class="QWidget" name="rows"><widget class="QPushButton" name="row_btn"/></widget>
    </widget>
   </widget>
  </widget>
 </widget></ui>)")
            .isEmpty());
    Skin::setFolder(skin.path());
    // Installed before the window exists, so every polish of its widgets is counted. It lives
    // outside the block, so the window is destroyed while the counting style is still set.
    const CountingStyleSheet counting;
    {
        TestWindow w(QStringLiteral("stack.xml"));
        ASSERT_TRUE(w.create());
        w.show();
        QCoreApplication::processEvents();
        // Each of the eleven named widgets must be polished exactly once, neither zero times nor
        // twice. This includes the hidden stack pages and the scroll area's inner widget.
        for (const char* name : {"f", "outer", "inner", "page_a", "a_btn", "page_b", "b_btn",
                                 "page_c", "rows_area", "rows", "row_btn"})
            EXPECT_EQ(counting.styled().value(QLatin1String(name)), 1) << name;
        // The first page of each stack is current. The others are hidden but still exist.
        EXPECT_EQ(w.find<QStackedWidget>("inner")->currentWidget(), w.find<QWidget>("page_a"));
        EXPECT_FALSE(w.find<QWidget>("page_b")->isVisibleTo(&w));
        EXPECT_TRUE(w.find<QWidget>("b_btn") != nullptr);
    }
}

// A window whose sections wait for their first show, keeping which were built.
class SectionsWindow : public TestWindow {
public:
    SectionsWindow() : TestWindow(QStringLiteral("sections.xml")) {}
    QStringList built;

protected:
    // Records each section's objectName in the order its content is built.
    void sectionBuilt(QWidget* section) override { built.append(section->objectName()); }
};

// Text before the split point that is not ASCII: the split must count characters, not bytes.
constexpr char kSectionsLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><widget class="QWidget" name="f">
  <widget class="QLabel" name="wide_label"><property name="text"><string>Größe ✓ 𝄞</string></property></widget>
  <widget class="QStackedWidget" name="pages">
   <widget class="QWidget" name="page_a"><widget class="QPushButton" name="a_btn"/></widget>
   <widget class="QWidget" name="page_b">
    <property name="deferred" stdset="0"><bool>true</bool></property>
    <property name="role" stdset="0"><string>page</string></property>
    <layout class="QVBoxLayout" name="b_layout">
     <item><widget class="QRadioButton" name="b_opt_1"><attribute name="buttonGroup"><string>b_group</string></attribute></widget></item>
     <item><widget class="QRadioButton" name="b_opt_2"><attribute name="buttonGroup"><string>b_group</string></attribute></widget></item>
     <item><widget class="QLabel" name="b_title"><property name="textKey" stdset="0"><string>b_title_text</string></property></widget></item>
     <item><widget class="QLabel" name="b_picture">
      <property name="picture" stdset="0"><string>)" CLICKSMITH_TEST_DATA
                                   R"(/skins/red.png</string></property>
      <property name="visible"><bool>false</bool></property>
     </widget></item>
     <item><widget class="QFrame" name="b_inner">
      <property name="visible"><bool>false</bool></property>
      <property name="deferred" stdset="0"><bool>true</bool></property>
      <widget class="QPushButton" name="inner_btn"/>
     </widget></item>
    </layout>
   </widget>
  </widget>
 </widget>
 <buttongroups><buttongroup name="b_group"/></buttongroups>
</ui>)";

TEST_F(SkinWindowTest, ADeferredSectionIsBuiltBoundAndStyledAtItsFirstShow) {
    QTemporaryDir skin;
    ASSERT_FALSE(WriteLayout(skin, "sections.xml", kSectionsLayout).isEmpty());
    Skin::setFolder(skin.path());
    const CountingStyleSheet counting;
    {
        SectionsWindow w;
        RecordingPump page;
        // page_b is registered as a virtual window, so its controls must report to this pump even
        // though they are built later.
        w.addVirtualWindow(QStringLiteral("page_b"), &page);
        ASSERT_TRUE(w.create());
        w.show();
        QCoreApplication::processEvents();

        EXPECT_EQ(w.find<QLabel>("wide_label")->text(), QStringLiteral("Größe ✓ 𝄞"));
        auto* section = w.find<QWidget>("page_b");
        ASSERT_TRUE(section);
        EXPECT_EQ(section->property("role").toString(), "page"); // the container is there
        // page_b is not the current page of the stack, so after show only its container exists,
        // with its own properties and no children.
        EXPECT_TRUE(w.isSectionWaiting("page_b"));
        EXPECT_EQ(w.findChild<QWidget*>("b_opt_1"), nullptr); // its content is not
        EXPECT_TRUE(w.built.isEmpty());

        // Making page_b current shows it. The event loop then builds its content once, calls
        // sectionBuilt, binds the new controls and styles them.
        w.find<QStackedWidget>("pages")->setCurrentWidget(section);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.built, QStringList{"page_b"});
        EXPECT_FALSE(w.isSectionWaiting("page_b"));
        auto* opt1 = w.find<QRadioButton>("b_opt_1");
        auto* opt2 = w.find<QRadioButton>("b_opt_2");
        ASSERT_TRUE(opt1 && opt2);
        EXPECT_TRUE(opt1->isVisible());
        // The built content is placed inside the section: opt_1's top lies at or below the
        // section's top in window coordinates.
        EXPECT_EQ(opt1->mapTo(&w, QPoint()).y() >= section->mapTo(&w, QPoint()).y(), true);
        // The buttonGroup attribute in the deferred content puts both options into one group.
        EXPECT_TRUE(opt1->group() && opt1->group() == opt2->group());
        EXPECT_EQ(w.find<QLabel>("b_title")->text(), "b_title_text"); // texts shown (key: none)
        opt2->click();
        // The option built late reports selectchanged with wParam 1 to the page pump.
        EXPECT_EQ(page.received, QList<Got>{got({"selectchanged", opt2, "b_opt_2", 1, 0})});
        for (const char* name : {"page_b", "b_opt_1", "b_opt_2", "b_title"})
            EXPECT_EQ(counting.styled().value(QLatin1String(name)), 1) << name;

        // Hidden parts of a built section wait for their own first show.
        auto* picture = w.find<QLabel>("b_picture");
        // b_picture starts hidden, so its picture is not loaded yet. b_inner is both deferred and
        // hidden, so it is still waiting as well.
        EXPECT_TRUE(picture->pixmap().isNull());
        EXPECT_TRUE(w.isSectionWaiting("b_inner"));
        picture->show();
        w.find<QWidget>("b_inner")->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(picture->pixmap().isNull());
        // Showing b_inner builds it, and its name is appended after page_b.
        EXPECT_EQ(w.built, (QStringList{"page_b", "b_inner"}));
        page.received.clear();
        w.find<QPushButton>("inner_btn")->click();
        EXPECT_EQ(page.received.size(), 1); // the inner section still reports to its page
        EXPECT_FALSE(w.buildSection(QStringLiteral("page_b"))); // once only
    }
    {
        SectionsWindow w;
        ASSERT_TRUE(w.create());
        w.buildAllSections(); // nested ones too, without a show
        EXPECT_EQ(w.built, (QStringList{"page_b", "b_inner"}));
        EXPECT_TRUE(w.findChild<QWidget*>("inner_btn"));
    }
}

TEST_F(SkinWindowTest, ModalRunsEndAsTheScriptSays) {
    struct Case {
        const char* what;
        ModalAnswer answer;
        int expected;
        QString committed;
    };
    // Going by these aggregate initialisers and the designated ones below, ModalAnswer holds typed
    // text per control, a run callback, a button to click and a fallback result, in that order.
    const QList<Case> cases = {
        {"result only", ModalAnswer{{}, {}, {}, 7}, 7, {}},
        {"ok with a typed name", ModalAnswer{{{"edit_name", "Sniper"}}, {}, "ok_btn", {}}, 1,
         "Sniper"},
        {"exit button is a cancel", ModalAnswer{{}, {}, "exit_btn", 5}, 0, {}},
        {"ok refused with an empty name: the fallback result ends it",
         ModalAnswer{{{"edit_name", ""}}, {}, "ok_btn", 3}, 3, ""},
    };
    for (const Case& c : cases) {
        Dialog d;
        ASSERT_TRUE(d.create());
        ModalScript::answerNext(c.answer);
        EXPECT_EQ(d.showModal(), c.expected) << c.what;
        EXPECT_FALSE(d.isVisible()) << c.what;
        EXPECT_FALSE(d.isModalRunning());
        // committedName holds the text seen at killfocus, and stays empty where nothing was typed.
        EXPECT_EQ(d.committedName, c.committed) << c.what;
    }
    // One entry is expected for each modal run the script answered, four here.
    EXPECT_EQ(ModalScript::shown().size(), cases.size());
}

TEST_F(SkinWindowTest, TypingInAModalRunReportsFocusAndText) {
    Dialog d;
    ASSERT_TRUE(d.create());
    // Typing "ab" should focus edit_name, report two edits, and then report killfocus before
    // ok_btn is clicked.
    ModalScript::answerNext({.typed = {{"edit_name", "ab"}}, .click = "ok_btn"});
    EXPECT_EQ(d.showModal(), 1);
    QList<Got> editEvents;
    // Filtered to edit_name, so reports from other senders do not enter the comparison.
    for (const Got& g : d.received)
        if (g.name == "edit_name")
            editEvents.append(g);
    EXPECT_EQ(editEvents, (QList<Got>{{"setfocus", "edit_name", 0},
                                      {"textchanged", "edit_name", 0},
                                      {"textchanged", "edit_name", 0},
                                      {"killfocus", "edit_name", 0}}));
    // The click is the last report, recorded after the edit lost focus.
    EXPECT_EQ(d.received.last(), (Got{"click", "ok_btn", 0}));
}

TEST_F(SkinWindowTest, NestedModalRunsTakeTheAnswersInOrder) {
    Dialog outer;
    ASSERT_TRUE(outer.create());
    int innerResult = -1;
    // The outer answer opens a second modal dialog inside the outer run. The inner run takes the
    // next queued answer, 1; the outer then clicks cancel and ends with 0. Answers are taken in
    // the order the runs start.
    ModalScript::answerNext({.run =
                                 [&](SkinWindow&) {
                                     Dialog inner;
                                     ASSERT_TRUE(inner.create(&outer));
                                     innerResult = inner.showModal();
                                 },
                             .click = "cancel_btn"});
    ModalScript::answerNext(1);
    EXPECT_EQ(outer.showModal(), 0);
    EXPECT_EQ(innerResult, 1);
    // Both answers were used, none left over.
    EXPECT_EQ(ModalScript::pendingAnswers(), 0);
}

TEST_F(SkinWindowTest, AModalWindowWithoutAnAnswerEndsAtOnce) {
    Dialog d;
    ASSERT_TRUE(d.create());
    // With no answer queued, showModal returns 0 at once and unanswered() counts the run.
    EXPECT_EQ(d.showModal(), 0);
    EXPECT_EQ(ModalScript::unanswered(), 1);
    ModalScript::disable(); // this test meant it
    ModalScript::enable();
}

TEST_F(SkinWindowTest, ClosingTheWindowOrDestroyingItEndsTheModalRun) {
    Dialog d;
    ASSERT_TRUE(d.create());
    // Calling QWidget::close directly, not the dialog's close(int), ends the run with 0 even
    // though the answer's result is 9.
    ModalScript::answerNext({.run = [](SkinWindow& w) { w.QWidget::close(); }, .result = 9});
    EXPECT_EQ(d.showModal(), 0);

    // The window is destroyed inside its own run: the run returns 0 instead of hanging.
    auto* doomed = new Dialog;
    ASSERT_TRUE(doomed->create());
    // The callback deletes the dialog inside its own run, and the queued result 9 is not used.
    ModalScript::answerNext({.run = [](SkinWindow& w) { delete &w; }, .result = 9});
    EXPECT_EQ(doomed->showModal(), 0);
}

TEST_F(SkinWindowTest, CenterWindowCentresOnTheOwner) {
    TestWindow owner;
    ASSERT_TRUE(owner.create());
    owner.setGeometry(100, 100, 600, 500);
    owner.show();
    Dialog d;
    ASSERT_TRUE(d.create(&owner));
    // The frame centres may differ by rounding, so a Manhattan distance of up to 2 pixels is
    // accepted.
    d.centerWindow();
    EXPECT_LE((d.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(SkinWindowTest, PostFromAnotherThreadArrivesInOrderOnTheUiThread) {
    TestWindow w;
    ASSERT_TRUE(w.create());
    constexpr int kCount = 200;
    // The worker posts 200 messages of type 1325, with wParam i and lParam -i, and then one more
    // through the C entry point.
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(post(&w, 1325, i, -i));
        // The plug-in way: a plain C function pointer and an untyped target.
        void (*fn)(void*, int, intptr_t, intptr_t) = clicksmith_ui_post;
        fn(postTarget(&w), 1326, 1, 0);
    });
    // Joining first ensures all posts are queued. The UI thread delivers them while qWaitFor spins
    // the event loop.
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.messages.size() == kCount + 1; }));
    // Messages must arrive in posting order, and each must be marked as handled on the UI thread.
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(w.messages[i], (Message{1325, i, -i, {}}));
        EXPECT_TRUE(w.messages[i].onUiThread);
    }
    EXPECT_EQ(w.messages.last(), (Message{1326, 1, 0, {}}));
}

TEST_F(SkinWindowTest, PostToAWindowThatIsGoneIsDroppedSafely) {
    auto* w = new TestWindow;
    // The handle is a plain pointer value, so the test can keep using it after the window is
    // deleted.
    void* target = postTarget(w);
    EXPECT_TRUE(post(w, 1, 0, 0)); // queued, then discarded with the window
    delete w;
    // After the delete, posting through the old handle returns false. The C entry point is then
    // given the same stale handle, a pointer to a non-window, and null; it has no return value to
    // check.
    EXPECT_FALSE(post(static_cast<SkinWindow*>(target), 2, 0, 0));
    clicksmith_ui_post(target, 3, 0, 0);
    int notAWindow = 0;
    clicksmith_ui_post(&notAWindow, 4, 0, 0);
    clicksmith_ui_post(nullptr, 5, 0, 0);
    QCoreApplication::processEvents(); // nothing to deliver, nothing to crash
}

} // namespace
} // namespace clicksmith::test
