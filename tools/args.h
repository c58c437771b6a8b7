#pragma once

// A small argument list for a command-line tool with sub-commands: options are taken out by
// name, and whatever is left must be the positional arguments the command expects.

#include <QString>
#include <QStringList>

#include <optional>

namespace clicksmith {

class ArgList {
public:
    explicit ArgList(QStringList args) : args_(std::move(args)) {}

    // `--name VALUE` or `--name=VALUE`; a missing value is an error.
    std::optional<QString> takeOption(const QString& name);
    bool takeFlag(const QString& name);
    // The first argument that is not an option, removed from the list.
    std::optional<QString> takeCommand();

    QStringList positional() const;
    QStringList unknownOptions() const;
    const QString& error() const { return error_; }

private:
    QStringList args_;
    QString error_;
};

} // namespace clicksmith
