/*
 * Parses a tool's arguments by removing what each call takes, so what remains can be checked as
 * positional arguments or unknown options. A lone "--" stops the scan in takeOption, takeFlag and
 * unknownOptions, and positional counts everything after it. takeCommand does not stop at "--". A
 * missing option value is stored in error_ rather than returned, so callers check error() after
 * taking.
 */
#include "args.h"

namespace clicksmith {

std::optional<QString> ArgList::takeOption(const QString& name) {
    for (qsizetype i = 0; i < args_.size(); ++i) {
        const QString& arg = args_.at(i);
        if (arg == QStringLiteral("--"))
            break;
        // For example, name "--kind" and argument "--kind=pbin" give mid(7), which is "pbin".
        if (arg.startsWith(name + QLatin1Char('='))) {
            const QString value = arg.mid(name.size() + 1);
            args_.removeAt(i);
            return value;
        }
        if (arg == name) {
            // A trailing name with no value records the error but is still removed, so
            // unknownOptions does not report it a second time.
            if (i + 1 >= args_.size()) {
                error_ = QStringLiteral("%1 needs a value").arg(name);
                args_.removeAt(i);
                return std::nullopt;
            }
            const QString value = args_.at(i + 1);
            args_.remove(i, 2);
            return value;
        }
    }
    return std::nullopt;
}

bool ArgList::takeFlag(const QString& name) {
    const qsizetype end = args_.indexOf(QStringLiteral("--"));
    // indexOf finds only the first copy. A repeated flag leaves its later copies in the list,
    // where unknownOptions reports them.
    const qsizetype at = args_.indexOf(name);
    if (at < 0 || (end >= 0 && at > end))
        return false;
    args_.removeAt(at);
    return true;
}

std::optional<QString> ArgList::takeCommand() {
    for (qsizetype i = 0; i < args_.size(); ++i)
        if (!args_.at(i).startsWith(QLatin1Char('-'))) {
            const QString command = args_.at(i);
            args_.removeAt(i);
            return command;
        }
    return std::nullopt;
}

QStringList ArgList::positional() const {
    QStringList out;
    bool afterDashes = false;
    for (const QString& arg : args_) {
        if (!afterDashes && arg == QStringLiteral("--")) {
            afterDashes = true;
            continue;
        }
        // A lone "-" counts as positional, not as an option.
        if (afterDashes || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-"))
            out << arg;
    }
    return out;
}

QStringList ArgList::unknownOptions() const {
    QStringList out;
    for (const QString& arg : args_) {
        if (arg == QStringLiteral("--"))
            break;
        if (arg.startsWith(QLatin1Char('-')) && arg != QStringLiteral("-"))
            out << arg;
    }
    return out;
}

} // namespace clicksmith
