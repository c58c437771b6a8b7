#include "record_file.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

namespace clicksmith {

namespace {
std::mutex& WriterLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

std::optional<QByteArray> ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcConfig) << "cannot read" << path << ":" << file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool WriteAll(QIODevice& out, const void* data, qint64 size) {
    return out.write(static_cast<const char*>(data), size) == size;
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& body) {
    std::lock_guard guard(WriterLock());
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath())) {
        qCWarning(lcConfig) << "cannot create the folder of" << path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcConfig) << "cannot write" << path << ":" << file.errorString();
        return false;
    }
    if (!body(file)) {
        qCWarning(lcConfig) << "writing" << path
                            << "failed; the previous file is kept:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcConfig) << "cannot replace" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

void LogDroppedTail(const QString& source, qint64 dropped, qint64 recordSize) {
    qCWarning(lcConfig).nospace() << source << ": dropped a partial record of " << dropped
                                  << " bytes (records are " << recordSize << " bytes)";
}

} // namespace clicksmith
