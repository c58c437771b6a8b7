#pragma once

// Containers of a layout that carry the dynamic property "deferred" are built the first time they
// are shown: a window opens with what the user sees first, and a page never visited costs neither
// time nor memory. The container itself, with its own properties, is built with the layout; what
// it holds (its layout and child widgets) is kept aside as a layout of its own.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace clicksmith {

class DeferredSections {
public:
    // The layout text `ui` without the content of its deferred containers, which is kept here.
    // A deferred container inside another one is split in its turn when the outer one is built.
    // Nothing, with *error, when `ui` is not well-formed.
    std::optional<QByteArray> split(const QByteArray& ui, QString* error);

    // The containers not built yet.
    QStringList pending() const { return m_content.keys(); }
    bool isPending(const QString& container) const { return m_content.contains(container); }
    void discard(const QString& container) { m_content.remove(container); }

    // Builds the content of `container` (a pending one of this name) inside it and returns the
    // widget that holds it, filling the container; nullptr, with *error, when there is nothing to
    // build or the content cannot be built. Either way the container is no longer pending.
    QWidget* build(QWidget* container, QString* error);

private:
    QHash<QString, QByteArray> m_content; // container name -> layout document of its content
};

} // namespace clicksmith
