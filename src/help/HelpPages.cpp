#include "help/HelpPages.h"

#include "messages/Dialogs.h"
#include "platform/Shell.h"
#include "state/AppState.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>

namespace {
const QString CrLf = QStringLiteral("\r\n");
}  // namespace

bool OpenOrTell(const QString& taal, const QUrl& url)
{
    if (shell().openUrl(url))
        return true;
    // A mail's body holds the whole error entry: the address is what the user needs.
    const QString what = url.isLocalFile()                          ? QDir::toNativeSeparators(url.toLocalFile())
                         : url.scheme() == QStringLiteral("mailto") ? url.path()
                                                                    : url.toString();
    ShowNotification(TextOf(TextTable(taal), TextId::NoProgramOpens) + CrLf + what, false, false, {}, true);
    return false;
}

QString HelpPagePath(const AppState& state, int context)
{
    return state.strHTMLHelpFilePath + QString::number(context) + QStringLiteral(".html");
}

QString HelpNotOpenedText(const QString& taal, const QString& page)
{
    const bool dutch = taal == QStringLiteral("Nederlands");
    return (dutch ? QStringLiteral("De help kon niet in een browser worden geopend. U vindt de pagina hier:")
                  : QStringLiteral("The help could not be opened in a browser. You find the page here:"))
           + CrLf + page;
}

int ShowHelp(const AppState& state, int context)
{
    const QString page = HelpPagePath(state, context);
    if (!QFile::exists(page)) {
        ShowNotification(state.text(TextId::HelpFileNotFound));
        return 0;
    }
    if (shell().openUrl(QUrl::fromLocalFile(page)))
        return 1;
    // No browser to start (or none wanted, without a display): the user can still open the page.
    ShowNotification(HelpNotOpenedText(state.strTaal, page), false, false, {}, true);
    return 0;
}
