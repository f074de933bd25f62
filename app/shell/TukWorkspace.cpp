// Only complete http and https addresses go out: the address comes from a settings file of the installed tree.
#include "app/shell/TukWorkspace.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

TukWorkspace::Responder& workspaceResponder()
{
    static TukWorkspace::Responder r;
    return r;
}

} // namespace

void TukWorkspace::setResponder(Responder r)
{
    workspaceResponder() = std::move(r);
}

bool TukWorkspace::openURL(const QUrl& url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty())
        return false;
    if (workspaceResponder())
        return workspaceResponder()(url);
    return QDesktopServices::openUrl(url);
}

bool TukWorkspace::openFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (workspaceResponder())
        return workspaceResponder()(url);
    return QDesktopServices::openUrl(url);
}
