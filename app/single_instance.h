#pragma once

// One utility per user: the first start holds a lock in a private folder of the user's runtime
// directory (else of the user's cache folder) and listens on a local socket beside it; a second
// start sends the running one its request (1037: show yourself), waits for the answer and ends. A
// lock left by a crashed instance is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace clicksmith {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` empty: DefaultFolder().
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/clicksmith when that folder is the user's alone, else
    // $XDG_CACHE_HOME/clicksmith/instance (~/.cache by default): never a folder that another
    // user could create first.
    static QString DefaultFolder();

    enum class Role { First, Second };
    // First when this process now holds the lock. A folder or lock that cannot be used at all
    // counts as first too (logged): the utility still starts, only without the single-instance
    // rule.
    Role Acquire();

    // The first instance: every request a later start sends runs `onRequest` with its message
    // number, on this thread. The answer goes back once the request is queued.
    bool Listen(std::function<void(int msg)> onRequest);

    // The second instance: sends `msg` and waits for the answer; false when no running instance
    // answered within `timeoutMs` (it may still be starting).
    bool SendToRunning(int msg, int timeoutMs = 5000) const;

    QString folder() const { return m_folder; }
    QString socketPath() const;
    QString lockPath() const;

private:
    void Serve(class QLocalSocket* socket);

    QString m_folder;
    bool m_usable = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void(int)> m_onRequest;
};

} // namespace clicksmith
