/*
 * Splits a layout document so that the content of widgets marked "deferred" is kept aside, and
 * later builds that content inside its container. split walks the XML with a stack of open
 * elements and records the character ranges of each widget's content children and of the root's
 * <customwidgets> and <buttongroups>. For each outermost deferred widget it stores, under the
 * widget's name in m_content, a document made of that content wrapped in a plain QWidget plus the
 * shared sections. It then returns the text with those content ranges cut out. build takes a
 * stored document out and runs split on it again, so nested deferred widgets wait in turn, then
 * loads the result into the container.
 */
#include "deferred_sections.h"

#include "skin.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace clicksmith {

namespace {

// [start, end) of an element in the layout's text.
struct Range {
    qsizetype start = 0;
    qsizetype end = 0;
};

// One entry of the stack of elements the reader is inside; `deferred` is set on a widget when its
// property "deferred" holds a bool of true.
struct OpenElement {
    QString tag;
    qsizetype start = 0;
    QString name;               // the object name, for a widget
    bool deferredFlag = false;  // a widget's property "deferred"
    bool deferred = false;      // a widget that asked to be deferred
    std::vector<Range> content; // a widget's children other than its properties and attributes
};

// A widget that asked to be deferred, captured at its end tag with its full range and the ranges
// of its content children.
struct DeferredWidget {
    QString name;
    Range whole;
    std::vector<Range> content;
};

// Tags that, directly inside a widget, move with its content; any other child, such as <property>
// or <attribute>, stays with the container.
bool IsContent(const QString& tag) {
    return tag == QLatin1String("widget") || tag == QLatin1String("layout") ||
           tag == QLatin1String("action") || tag == QLatin1String("addaction") ||
           tag == QLatin1String("zorder");
}

} // namespace

std::optional<QByteArray> DeferredSections::split(const QByteArray& ui, QString* error) {
    if (!ui.contains("deferred"))
        return ui; // most layouts: the loader reads them once, not twice
    // Offsets are those of the decoded text, which is what the reader counts in.
    const QString text = QString::fromUtf8(ui);
    QXmlStreamReader xml(text);
    std::vector<OpenElement> open;
    std::vector<DeferredWidget> deferred;
    std::vector<Range> shared; // <customwidgets> and <buttongroups>: every part needs them

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            OpenElement e;
            e.tag = xml.name().toString();
            // After a StartElement, characterOffset points just past the tag's '>', so the search
            // backwards finds the '<' that opens it. For example, `<widget name="a">` at 10 is 17
            // characters long, so the offset is 27 and the search from 26 gives 10.
            e.start = text.lastIndexOf(QLatin1Char('<'), xml.characterOffset() - 1);
            if (e.tag == QLatin1String("widget"))
                e.name = xml.attributes().value(QLatin1String("name")).toString();
            else if (e.tag == QLatin1String("property") && !open.empty() &&
                     open.back().tag == QLatin1String("widget"))
                e.deferredFlag =
                    xml.attributes().value(QLatin1String("name")) == QLatin1String("deferred");
            open.push_back(std::move(e));
        } else if (token == QXmlStreamReader::Characters && open.size() >= 3 &&
                   open.back().tag == QLatin1String("bool") && open[open.size() - 2].deferredFlag) {
            // The stack then ends with widget, property, bool, which is why the widget sits three
            // from the top. Any text other than "true" after trimming leaves the widget built with
            // the layout.
            if (xml.text().trimmed() == QLatin1String("true"))
                open[open.size() - 3].deferred = true;
        } else if (token == QXmlStreamReader::EndElement) {
            OpenElement e = std::move(open.back());
            open.pop_back();
            // At an end tag the offset is just past it, so `whole` spans from the start tag
            // through the end tag.
            const Range whole{e.start, qsizetype(xml.characterOffset())};
            if (!open.empty() && open.back().tag == QLatin1String("widget") && IsContent(e.tag))
                open.back().content.push_back(whole);
            if (e.deferred && !e.name.isEmpty()) // found by its name only
                deferred.push_back({e.name, whole, std::move(e.content)});
            // A stack of one means the parent is the root <ui> element, so only top-level sections
            // are shared.
            if (open.size() == 1 &&
                (e.tag == QLatin1String("customwidgets") || e.tag == QLatin1String("buttongroups")))
                shared.push_back(whole);
        }
    }
    // A malformed document returns before anything is written to m_content.
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }

    // A deferred container inside another one goes with the outer one's content.
    const auto inside = [&](const DeferredWidget& w) {
        return std::any_of(deferred.begin(), deferred.end(), [&](const DeferredWidget& outer) {
            // A deferred widget nested in another is skipped here: its text is already inside the
            // outer one's content and is split when the outer one is built.
            return &outer != &w && outer.whole.start < w.whole.start &&
                   w.whole.end <= outer.whole.end;
        });
    };
    // Copied into every part so that custom widget classes and button groups still resolve when a
    // part loads on its own.
    QString sharedText;
    for (const Range& r : shared)
        sharedText += QStringView(text).sliced(r.start, r.end - r.start);
    std::vector<Range> cut;
    for (const DeferredWidget& w : deferred) {
        if (inside(w))
            continue;
        // For container "page2" the wrapper is named "page2_content".
        QString doc =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">"
                           "<widget class=\"QWidget\" name=\"%1_content\">")
                .arg(w.name);
        for (const Range& r : w.content)
            doc += QStringView(text).sliced(r.start, r.end - r.start);
        doc += QLatin1String("</widget>") + sharedText + QLatin1String("</ui>\n");
        // QHash::insert replaces an earlier entry, so of two deferred widgets with the same name
        // the later one's document is kept.
        m_content.insert(w.name, doc.toUtf8());
        cut.insert(cut.end(), w.content.begin(), w.content.end());
    }
    // Reached when every deferred widget had no content children; their empty documents are still
    // stored.
    if (cut.empty())
        return ui;

    // The copy loop below needs ranges in ascending, non-overlapping order. Only outermost widgets
    // contributed ranges, so none overlap.
    std::sort(cut.begin(), cut.end(), [](Range a, Range b) { return a.start < b.start; });
    QString rest;
    rest.reserve(text.size());
    qsizetype from = 0;
    for (const Range& r : cut) {
        // With 100 characters and cuts [10,30) and [50,60), the pieces kept are [0,10), [30,50)
        // and [60,100), 80 characters in all.
        rest += QStringView(text).sliced(from, r.start - from);
        from = r.end;
    }
    rest += QStringView(text).sliced(from);
    return rest.toUtf8();
}

QWidget* DeferredSections::build(QWidget* container, QString* error) {
    const auto fail = [error](const QString& why) -> QWidget* {
        if (error)
            *error = why;
        return nullptr;
    };
    // A null container gives an empty name, which split never stores, so it fails here.
    const QString name = container ? container->objectName() : QString();
    const auto it = m_content.constFind(name);
    if (it == m_content.cend())
        return fail(QStringLiteral("'%1' is not a container waiting to be built").arg(name));
    const QByteArray ui = *it;
    // Erased before loading, so a container whose build fails is no longer pending either.
    m_content.erase(it);

    // Splitting again keeps deferred containers nested inside this one aside, to be built when
    // they are shown.
    const std::optional<QByteArray> own = split(ui, error);
    if (!own)
        return nullptr;
    QWidget* content = Skin::loadLayoutData(*own, container, name, error);
    if (!content)
        return nullptr;
    // The zero margins and spacing let the content widget fill the container exactly.
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    content->show();
    return content;
}

} // namespace clicksmith
