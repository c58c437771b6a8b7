#include "app/single_instance.h"

#include "app/shell_common.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace clicksmith {

namespace {

constexpr char kLockName[] = "instance.lock";
constexpr char kSocketName[] = "instance.sock";
constexpr qint64 kMaxRequest = 16; // "1037\n" and a little room
constexpr QByteArrayView kAnswer = "ok\n";

// Ours, a folder, and no one else may add or remove names in it.
bool IsPrivateFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// The folder must be ours alone: the socket in it accepts requests from whoever can reach it.
bool PrepareFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // The parents of the fallback folder are the user's own cache folders.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) {
        qCWarning(lcShell) << "cannot create" << parent;
        return false;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcShell) << "cannot create" << folder << ":" << strerror(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        qCWarning(lcShell) << folder << "is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        qCWarning(lcShell) << folder << "belongs to another user; the single-instance rule is off";
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        qCWarning(lcShell) << "cannot make" << folder << "private";
        return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? DefaultFolder() : std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("clicksmith"));
    // Not the shared temporary folder: there anyone could create our folder before us and so
    // switch the rule off. Under the user's own cache folder no one else can.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir(QDir::homePath()).filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("clicksmith/instance"));
}

QString SingleInstance::socketPath() const {
    return QDir(m_folder).filePath(QLatin1String(kSocketName));
}

QString SingleInstance::lockPath() const {
    return QDir(m_folder).filePath(QLatin1String(kLockName));
}

SingleInstance::Role SingleInstance::Acquire() {
    m_usable = PrepareFolder(m_folder);
    if (!m_usable)
        return Role::First;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Role::First;
    if (m_lock->error() == QLockFile::LockFailedError)
        return Role::Second;
    qCWarning(lcShell) << "cannot use the lock" << lockPath()
                       << "; the single-instance rule is off";
    m_usable = false;
    return Role::First;
}

bool SingleInstance::Listen(std::function<void(int)> onRequest) {
    if (!m_usable || !m_lock || !m_lock->isLocked())
        return false;
    m_onRequest = std::move(onRequest);
    // A socket left by a crashed instance; we hold the lock, so no one else is serving it.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCWarning(lcShell) << "cannot listen on" << socketPath() << ":" << m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            Serve(socket);
    });
    return true;
}

void SingleInstance::Serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A client that never finishes its line is dropped rather than kept forever.
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kMaxRequest).trimmed();
        bool isNumber = false;
        const int msg = line.toInt(&isNumber);
        if (!isNumber || msg != kMsgSecondInstance) {
            qCWarning(lcShell) << "ignored a request of another start:" << line.left(32);
            socket->abort();
            return;
        }
        if (m_onRequest)
            m_onRequest(msg);
        socket->write(kAnswer.data(), kAnswer.size());
        socket->flush();
        socket->disconnectFromServer();
    });
}

bool SingleInstance::SendToRunning(int msg, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may not listen yet: it opens its socket once its window is built.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(QByteArray::number(msg) + '\n');
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        answer += socket.readAll();
    }
    return answer == kAnswer.toByteArray();
}

} // namespace clicksmith
