#pragma once

#include "platform/Shell.h"

// Opens addresses with the desktop's default programs.
class DesktopShell : public Shell {
public:
    bool openUrl(const QUrl& url) override;
};
