#pragma once

// Binding a plug-in's C exports by name: which ones it lacks, and whether it speaks the interface
// version we were built against.
//
//   PluginExports exports(library);
//   exports.find(version, "Clicksmith_DeviceAbiVersion");
//   exports.find(table.setFeature, "SetFeature");
//   if (const QString why = exports.problem("device plug-in", version, 1); !why.isEmpty()) ...

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace clicksmith {

class PluginExports {
public:
    using VersionFn = int (*)();

    explicit PluginExports(QLibrary& library) : m_library(library) {}

    // Resolves `name` into `slot`; one that is missing is noted.
    template <class Fn>
    void find(Fn& slot, const char* name) {
        slot = reinterpret_cast<Fn>(m_library.resolve(name));
        if (!slot)
            m_missing << QString::fromLatin1(name);
    }

    // Empty when every export was found and `version` answers `expected`; else why not, naming
    // the plug-in as `what` ("device plug-in").
    QString problem(const QString& what, VersionFn version, int expected) const {
        if (!m_missing.isEmpty())
            return QStringLiteral("%1 %2 lacks %3")
                .arg(what, m_library.fileName(), m_missing.join(QStringLiteral(", ")));
        if (const int abi = version(); abi != expected)
            return QStringLiteral("%1 %2 has ABI version %3, not %4")
                .arg(what, m_library.fileName())
                .arg(abi)
                .arg(expected);
        return {};
    }

private:
    QLibrary& m_library;
    QStringList m_missing;
};

} // namespace clicksmith
