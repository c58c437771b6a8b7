#pragma once

// Open and save dialogs behind a small interface, so that pages ask the same way in the
// application (QFileDialog) and in tests (a fake answered in advance).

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
    QString folder;        // where the dialog starts
    QString fileName;      // the name proposed when saving
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or "" when the user cancelled. A save asks before replacing a file.
    virtual QString choose(const FileRequest& request) = 0;

    // The dialogs pages use: a ModalScript's fake while a test has one enabled, else the Qt one.
    static FileDialogs& current();
};

class QtFileDialogs : public FileDialogs {
public:
    QString choose(const FileRequest& request) override;
    // Sets up `dialog` for `request` (mode, filters, suffix, folder, overwrite confirmation).
    static void configure(QFileDialog& dialog, const FileRequest& request);
};

// Answers from a queue and keeps every request. An empty queue answers "" (cancelled).
class FakeFileDialogs : public FileDialogs {
public:
    QString choose(const FileRequest& request) override;
    void answerNext(const QString& path) { m_answers.append(path); }
    const QList<FileRequest>& requests() const { return m_requests; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void reset() {
        m_answers.clear();
        m_requests.clear();
    }

private:
    QStringList m_answers;
    QList<FileRequest> m_requests;
};

} // namespace clicksmith
