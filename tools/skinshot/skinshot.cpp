// skinshot: a picture of a layout or a menu of the skin, drawn as the application draws it (the
// skin's style sheet, its language file, its images), to look at the skin without a mouse or the
// application.
//
//   skinshot [options] LAYOUT OUTPUT.png
//
//   --skin DIR        the skin folder (default: res/ in the build's bin folder)
//   --page NAME       main.xml: show the section buttons, performance, light, macro or gun
//   --demo            fill lists, combos, labels and swatches with sample content
//   --show A,B,...    make these controls visible        --hide A,B,...  hide them
//   --key NAME=KEY    show the language text of KEY in the control NAME (repeatable)
//   --text NAME=TEXT  set the text of the control NAME (repeatable)
//   --hover N         button page: highlight button N (1..16) as the pointer over it does
//   --menu            LAYOUT is a menu file: save the menu, and sub-menu n as OUTPUT-n.png
//
//   skinshot --screen OUTPUT.png     a picture of the whole screen (the application running under
//                                    xvfb-run, say)
//
// Run it without a display with QT_QPA_PLATFORM=offscreen, or under xvfb-run.

#include "demo_content.h"

#include "platform/ui/language.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/skin.h"
#include "platform/ui/skin_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>

#include <cstdio>

using namespace clicksmith;

namespace {

void complain(const QString& text) {
    std::fprintf(stderr, "skinshot: %s\n", qPrintable(text));
}

// The owner a pop-up menu needs; any layout of the skin will do.
class MenuOwner : public SkinWindow {
public:
    QString skinFile() const override { return QStringLiteral("msg.xml"); }
    QString windowClassName() const override { return QStringLiteral("SkinshotOwner"); }
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool save(QWidget* w, const QString& path) {
    settle();
    if (!w->grab().save(path, "PNG")) {
        complain(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// The style sheet names its pictures relative to the skin folder, as the application reads it.
void applyStyleSheet(const QString& skin) {
    QFile qss(QDir(skin).filePath(QStringLiteral("style.qss")));
    if (!qss.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("no style.qss in %1: drawn without it").arg(skin));
        return;
    }
    QString sheet = QString::fromUtf8(qss.readAll());
    static const QRegularExpression relativeUrl(
        QStringLiteral(R"(url\(\s*(["']?)(?![a-zA-Z]+:|/|:)([^"')]+)\1\s*\))"));
    sheet.replace(relativeUrl, QStringLiteral("url(\"%1/\\2\")").arg(skin));
    qApp->setStyleSheet(sheet);
}

bool showPage(QWidget* form, const QString& page) {
    // Which selector shows which section, and the indexes of the two tab layouts it sets.
    struct Section {
        const char* page;
        const char* selector;
        int configTab;
        int mainTab; // -1: main_tab stays as it is
    };
    static const Section sections[] = {{"buttons", "key_btn", 0, 0},
                                       {"performance", "performance_btn", 0, 1},
                                       {"light", "light_btn", 0, 2},
                                       {"macro", "macro_btn", 1, -1},
                                       {"gun", "gun_btn", 2, -1}};
    for (const Section& s : sections) {
        if (page != QLatin1String(s.page))
            continue;
        auto* config = form->findChild<QStackedWidget*>(QStringLiteral("config_tab"));
        auto* main = form->findChild<QStackedWidget*>(QStringLiteral("main_tab"));
        auto* selector = form->findChild<QAbstractButton*>(QLatin1String(s.selector));
        if (!config || !main || !selector) {
            complain(QStringLiteral("the layout has no config_tab, main_tab or %1")
                         .arg(QLatin1String(s.selector)));
            return false;
        }
        selector->setChecked(true);
        config->setCurrentIndex(s.configTab);
        if (s.mainTab >= 0)
            main->setCurrentIndex(s.mainTab);
        return true;
    }
    complain(QStringLiteral("unknown page '%1'").arg(page));
    return false;
}

// "NAME=VALUE" pairs applied to the controls of the form.
bool applyPairs(QWidget* form, const QStringList& pairs, bool asKey) {
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        QWidget* w = eq > 0 ? form->findChild<QWidget*>(pair.left(eq)) : nullptr;
        if (!w) {
            complain(QStringLiteral("no control for '%1'").arg(pair));
            return false;
        }
        const QString value = pair.mid(eq + 1);
        if (asKey)
            setTextKey(w, value);
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(value);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(value);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(value);
    }
    return true;
}

bool setVisibleAll(QWidget* form, const QString& list, bool visible) {
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QWidget* w = form->findChild<QWidget*>(name);
        if (!w) {
            complain(QStringLiteral("no control '%1'").arg(name));
            return false;
        }
        w->setVisible(visible);
    }
    return true;
}

int shootMenu(const QString& file, const QString& output) {
    MenuOwner owner;
    if (!owner.create()) {
        complain(owner.errorString());
        return 1;
    }
    QString error;
    PopupMenu* menu = PopupMenu::open(&owner, file, QPoint(40, 40), PopupMenu::AlignLeft, &error);
    if (!menu) {
        complain(error);
        return 1;
    }
    bool ok = save(menu, output);
    int n = 0;
    for (QAction* action : menu->actions()) {
        if (!action->menu())
            continue;
        QMenu* sub = action->menu();
        sub->popup(QPoint(40, 40));
        const QString base = output.endsWith(QLatin1String(".png")) ? output.chopped(4) : output;
        ok = save(sub, QStringLiteral("%1-%2.png").arg(base).arg(++n)) && ok;
        sub->hide();
    }
    menu->close();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A picture of a layout or menu of the skin."));
    parser.addHelpOption();
    const QCommandLineOption skinOption(QStringLiteral("skin"), QStringLiteral("Skin folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("Section to show."),
                                        QStringLiteral("name"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Sample content."));
    const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("Controls to show."),
                                        QStringLiteral("names"));
    const QCommandLineOption hideOption(QStringLiteral("hide"), QStringLiteral("Controls to hide."),
                                        QStringLiteral("names"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("NAME=KEY."),
                                       QStringLiteral("pair"));
    const QCommandLineOption textOption(QStringLiteral("text"), QStringLiteral("NAME=TEXT."),
                                        QStringLiteral("pair"));
    const QCommandLineOption hoverOption(
        QStringLiteral("hover"), QStringLiteral("Highlight button N."), QStringLiteral("n"));
    const QCommandLineOption menuOption(QStringLiteral("menu"), QStringLiteral("A menu file."));
    const QCommandLineOption screenOption(QStringLiteral("screen"),
                                          QStringLiteral("Save the whole screen."));
    parser.addOptions({skinOption, pageOption, demoOption, showOption, hideOption, keyOption,
                       textOption, hoverOption, menuOption, screenOption});
    parser.addPositionalArgument(QStringLiteral("layout"), QStringLiteral("Layout or menu file."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PNG to write."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (parser.isSet(screenOption)) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (args.size() != 1 || !screen || !screen->grabWindow(0).save(args[0], "PNG")) {
            complain(QStringLiteral("give one output file, on a platform with a screen"));
            return 1;
        }
        return 0;
    }
    if (args.size() != 2) {
        complain(QStringLiteral("give a layout and an output file (see --help)"));
        return 2;
    }

    const QString skin = parser.isSet(skinOption)
                             ? parser.value(skinOption)
                             : QDir(QCoreApplication::applicationDirPath())
                                   .absoluteFilePath(QStringLiteral("../bin/res"));
    if (!Skin::setFolder(skin)) {
        complain(QStringLiteral("no skin folder %1").arg(skin));
        return 1;
    }
    applyStyleSheet(Skin::folder());

    if (parser.isSet(menuOption))
        return shootMenu(args[0], args[1]);

    QString error;
    QWidget* form = Skin::loadLayout(args[0], nullptr, &error);
    if (!form) {
        complain(error);
        return 1;
    }
    applyTextKeys(form);
    if (parser.isSet(demoOption))
        fillDemoContent(form, args[0]);
    if (parser.isSet(pageOption) && !showPage(form, parser.value(pageOption)))
        return 1;
    if (!setVisibleAll(form, parser.value(showOption), true) ||
        !setVisibleAll(form, parser.value(hideOption), false) ||
        !applyPairs(form, parser.values(keyOption), true) ||
        !applyPairs(form, parser.values(textOption), false))
        return 1;
    if (parser.isSet(hoverOption)) {
        const QString n = parser.value(hoverOption);
        if (!setVisibleAll(form, QStringLiteral("control_button_pic_") + n, true) ||
            !setVisibleAll(form, QStringLiteral("control_button_pic_0"), false))
            return 1;
    }
    form->resize(form->size().expandedTo(form->minimumSizeHint()));
    form->show();
    const bool ok = save(form, args[1]);
    delete form;
    return ok ? 0 : 1;
}
