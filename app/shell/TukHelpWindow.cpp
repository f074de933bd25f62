// Links between our pages stay in the window; addresses on the web go to the desktop when it can take them.
#include "app/shell/TukHelpWindow.h"

#include "app/shell/TukWorkspace.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows local help pages in a single text browser window. showPage() makes the window or reuses
// the one held here. Closing deletes the window, and the guarded pointer then turns null by
// itself, so the next page gets a new one.
QPointer<TukHelpWindow>& helpWindow()
{
    static QPointer<TukHelpWindow> w;
    return w;
}

} // namespace

TukHelpWindow::TukHelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    mBrowser = new QTextBrowser(this);
    mBrowser->setObjectName(QStringLiteral("helpBrowser"));
    // Otherwise the browser would follow links itself, past the anchorClicked handler below.
    mBrowser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mBrowser);
    resize(640, 560);
    connect(mBrowser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(mBrowser->documentTitle()); });
    connect(mBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // Relative links count from the page on show; a link to a missing local file does nothing.
        const QUrl url = mBrowser->source().resolved(link);
        if (url.isLocalFile()) {
            if (QFileInfo(url.toLocalFile()).isFile())
                mBrowser->setSource(url);
        } else {
            TukWorkspace::openURL(url);
        }
    });
}

bool TukHelpWindow::showPage(const QString& path, QWidget* owner)
{
    const QFileInfo page(path);
    if (!page.isFile() || !page.isReadable())
        return false;
    // The owner matters only when the window is made; later calls keep the first one.
    if (helpWindow().isNull())
        helpWindow() = new TukHelpWindow(owner);
    TukHelpWindow* w = helpWindow();
    w->mBrowser->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

TukHelpWindow* TukHelpWindow::current()
{
    return helpWindow();
}
