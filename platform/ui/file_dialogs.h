#pragma once

// Open and save dialogs behind a small interface, so that pages ask the same way in the
// application (QFileDialog) and in tests (a fake answered in advance).
//
// A dialog starts in the request's folder when it names one, else in the folder of the last file
// chosen (kept in the Preferences), else in the user's documents folder. The desktop's own dialog
// is used where the platform offers one (a platform theme, the portal); the generic one otherwise,
// styled by the skin's style sheet ("QFileDialog" rules).

#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace clicksmith {

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QWidget* parent = nullptr;
    QString title;
    QString filter;        // Qt name filters, ";;" between them: "Profiles (*.pbin)"
    QString defaultSuffix; // added to a typed name without one when saving: "pbin"
    QString folder;        // where the dialog starts; "": the last folder used
    QString fileName;      // the name proposed when saving
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or "" when the user cancelled. A save asks before replacing a file. The
    // chosen file's folder is where the next dialog starts.
    QString choose(const FileRequest& request);

    // The dialogs pages use: a ModalScript's fake while a test has one enabled, else the Qt one.
    static FileDialogs& current();
    // Where a dialog without a folder of its own starts.
    static QString startFolder();

protected:
    // Asks for `request`, whose folder is set.
    virtual QString ask(const FileRequest& request) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    // Sets up `dialog` for `request` (mode, filters, suffix, folder, overwrite confirmation).
    static void configure(QFileDialog& dialog, const FileRequest& request);

protected:
    QString ask(const FileRequest& request) override;
};

// Answers from a queue and keeps every request. An empty queue answers "" (cancelled).
class FakeFileDialogs : public FileDialogs {
public:
    void answerNext(const QString& path) { m_answers.append(path); }
    const QList<FileRequest>& requests() const { return m_requests; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void reset() {
        m_answers.clear();
        m_requests.clear();
    }

protected:
    QString ask(const FileRequest& request) override;

private:
    QStringList m_answers;
    QList<FileRequest> m_requests;
};

} // namespace clicksmith
