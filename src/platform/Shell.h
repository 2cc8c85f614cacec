#pragma once

#include <QString>
#include <QUrl>

// Hands web pages, mail addresses, folders and help pages to the desktop. A window session
// installs the desktop's shell; headless runs keep the one that opens nothing.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

Shell& shell();
void installShell(Shell* shell);
