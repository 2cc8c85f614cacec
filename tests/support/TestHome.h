#pragma once

#include "platform/PlatformFolders.h"
#include "platform/Shell.h"
#include "state/AppState.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

// A fresh, empty home for one test: program, configuration, data, documents, desktop and
// temporary folders inside a temporary folder that disappears afterwards.
class TestHome {
public:
    TestHome();

    QString path(const QString& relative = {}) const;
    // Writes bytes exactly as given (no line-end conversion), creating folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

    PlatformFolders folders;

private:
    QTemporaryDir m_dir;
};

// Records what would have been opened in the browser, mail program or file manager.
class RecordingShell : public Shell {
public:
    RecordingShell() { installShell(this); }
    ~RecordingShell() override { installShell(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
