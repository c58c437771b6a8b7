// decode, encode, make-default: files in, files out, no device.

#include "ctl.h"
#include "record_json.h"

#include "config/file_io.h"
#include "config/profile_defaults.h"

#include <QJsonDocument>

namespace clicksmith {

namespace {

// Returns whether the file was written, so callers can choose between exit 0 and 2. On failure it
// prints one error line.
bool WriteOutput(Ctl& ctl, const QString& path, const QByteArray& bytes) {
    const bool written = WriteFileAtomically(
        path, [&](QIODevice& out) { return WriteAll(out, bytes.constData(), bytes.size()); });
    if (!written)
        ctl.err << "clicksmithctl: " << path << ": cannot write the file\n";
    return written;
}

// --kind wins over the path's name. On failure this prints the usage message itself and returns
// nullopt, so callers only return kExitUsage. An unknown --kind lists the valid names.
std::optional<FileKind> KindFor(Ctl& ctl, const std::optional<QString>& named,
                                const QString& path) {
    if (named) {
        auto kind = FileKindByName(*named);
        if (!kind)
            ctl.usage(QStringLiteral("unknown kind \"%1\" (one of: %2)")
                          .arg(*named, FileKindNames().join(QStringLiteral(", "))));
        return kind;
    }
    auto kind = FileKindOfPath(path);
    if (!kind)
        ctl.usage(
            QStringLiteral("cannot tell the kind of %1 from its name: give --kind").arg(path));
    return kind;
}

} // namespace

// Checks run in this order: a parser error, unknown options, too many positionals, too few. Each
// one prints usage and returns true. For example, "decode a b" expects one argument and reports
// unexpected argument "b", which is positional.at(1).
bool Ctl::leftovers(int positionalExpected) {
    if (!args.error().isEmpty()) {
        usage(args.error());
        return true;
    }
    if (const QStringList unknown = args.unknownOptions(); !unknown.isEmpty()) {
        usage(QStringLiteral("unknown option %1").arg(unknown.first()));
        return true;
    }
    const QStringList positional = args.positional();
    if (positional.size() > positionalExpected) {
        usage(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(positionalExpected)));
        return true;
    }
    if (positional.size() < positionalExpected) {
        usage(QStringLiteral("expected %1 file arguments").arg(positionalExpected));
        return true;
    }
    return false;
}

int RunDecode(Ctl& ctl) {
    const auto kindName = ctl.args.takeOption(QStringLiteral("--kind"));
    if (ctl.leftovers(1))
        return kExitUsage;
    const QString path = ctl.args.positional().at(0);
    // The kind is settled before the file is read, so a name that tells nothing fails without
    // touching the file.
    const auto kind = KindFor(ctl, kindName, path);
    if (!kind)
        return kExitUsage;
    // The read is capped at kMaxRecordFileBytes. A missing file is reported as "no such file" with
    // exit 2.
    const FileContents read = ReadWholeFile(path, kMaxRecordFileBytes);
    if (!read.isRead())
        return ctl.unreadable(path, read);
    QString error;
    const auto json = DecodeFile(read.bytes, *kind, error);
    if (!json)
        return ctl.badFile(path, error);
    ctl.out << QJsonDocument(*json).toJson(QJsonDocument::Indented);
    return kExitOk;
}

int RunEncode(Ctl& ctl) {
    auto kindName = ctl.args.takeOption(QStringLiteral("--kind"));
    if (ctl.leftovers(2))
        return kExitUsage;
    const QString in = ctl.args.positional().at(0);
    const QString out = ctl.args.positional().at(1);
    const FileContents text = ReadWholeFile(in, kMaxJsonFileBytes);
    if (!text.isRead())
        return ctl.unreadable(in, text);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return ctl.badFile(in, QStringLiteral("not JSON at offset %1: %2")
                                   .arg(parseError.offset)
                                   .arg(parseError.errorString()));
    if (!document.isObject())
        return ctl.badFile(in, QStringLiteral("expected a JSON object"));
    // The kind decode wrote into the JSON serves when --kind does not name one; a kind the JSON
    // gets wrong is the file's fault.
    const QJsonValue written = document.object().value("kind");
    std::optional<FileKind> kind;
    // A "kind" the JSON names but that cannot be used is a file error, exit 2, not a usage error.
    if (!kindName && !written.isUndefined()) {
        QString error;
        kind = FileKindOfJson(written, error);
        if (!kind)
            return ctl.badFile(in, error);
    } else if (!kindName && !FileKindOfPath(out)) {
        return ctl.badFile(in, QStringLiteral("kind: missing, and the name of %1 does not tell it "
                                              "(give --kind, one of: %2)")
                                   .arg(out, FileKindNames().join(QStringLiteral(", "))));
    } else {
        kind = KindFor(ctl, kindName, out);
        if (!kind)
            return kExitUsage;
    }
    QString error;
    const auto bytes = EncodeFile(document.object(), *kind, error);
    if (!bytes)
        return ctl.badFile(in, error);
    return WriteOutput(ctl, out, *bytes) ? kExitOk : kExitBadFile;
}

int RunMakeDefault(Ctl& ctl) {
    const auto sensorText = ctl.args.takeOption(QStringLiteral("--sensor"));
    const auto out = ctl.args.takeOption(QStringLiteral("-o"));
    if (ctl.leftovers(0))
        return kExitUsage;
    // ok starts false, so a missing --sensor fails as well as a non-numeric one. --sensor is
    // checked before -o.
    bool ok = false;
    const int sensor = sensorText ? sensorText->toInt(&ok) : 0;
    if (!ok)
        return ctl.usage(QStringLiteral("make-default needs --sensor N"));
    if (!out)
        return ctl.usage(QStringLiteral("make-default needs -o FILE"));
    // A whole profile as the one the utility adds; its name is given by whoever adds it.
    ProfileRecord profile{};
    InitProfileDefaults(profile, sensor);
    // The record's raw memory, sizeof profile bytes, is written as it stands after
    // zero-initialisation and the defaults.
    const QByteArray bytes(reinterpret_cast<const char*>(&profile), sizeof profile);
    return WriteOutput(ctl, *out, bytes) ? kExitOk : kExitBadFile;
}

} // namespace clicksmith
