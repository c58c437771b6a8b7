#pragma once

// Settings and exchange files as JSON and back: every field by its name, and nothing lost, so
// that decoding then encoding gives the same bytes.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace clicksmith {

enum class RecordKind { Profile, Selection, Macro, Gun };

// One kind of file: which record it holds and how many it must have.
struct FileKind {
    QString name; // "pbin", "profile.bin", "Default.pbin", "Data.bin", "mbin", "mbins", ...
    RecordKind record;
    bool exactlyOne;
};

// The kind named by --kind, or guessed from the file's name (extension or full name).
std::optional<FileKind> FileKindByName(const QString& name);
std::optional<FileKind> FileKindOfPath(const QString& path);
// The kind a JSON form names in its "kind"; empty, with `error` naming the value found, when it
// is not the name of a kind.
std::optional<FileKind> FileKindOfJson(const QJsonValue& kind, QString& error);
QStringList FileKindNames();
qsizetype RecordSize(RecordKind kind);

// Both return an empty value and set `error` (what is wrong, without the file name) on failure.
// EncodeFile checks each record before it adds it, and refuses a result larger than a record
// file may be.
std::optional<QJsonObject> DecodeFile(const QByteArray& bytes, const FileKind& kind,
                                      QString& error);
std::optional<QByteArray> EncodeFile(const QJsonObject& json, const FileKind& kind, QString& error);

} // namespace clicksmith
