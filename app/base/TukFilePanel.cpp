// Panels are non-native QFileDialogs, so the open-panel filter and the check box can sit inside them.
#include "app/base/TukFilePanel.h"

#include "app/base/TukOpenPanel.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLayout>

namespace {

TukFilePanel::Responder& panelResponder()
{
    static TukFilePanel::Responder r;
    return r;
}

TukPanelAnswer ask(const TukPanelRequest& request)
{
    if (panelResponder())
        return panelResponder()(request);

    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setWindowTitle(request.title);
    panel.setDirectory(request.directory);
    QCheckBox* accessory = nullptr;
    if (request.kind == TukPanelRequest::Save) {
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setFileMode(QFileDialog::AnyFile);
        if (!request.fileTypes.isEmpty()) {
            panel.setDefaultSuffix(request.fileTypes.first());
            panel.setNameFilter(QStringLiteral("*.%1").arg(request.fileTypes.first()));
        }
        if (!request.proposedName.isEmpty())
            panel.selectFile(request.proposedName);
    } else {
        panel.setAcceptMode(QFileDialog::AcceptOpen);
        panel.setFileMode(request.allowsMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (request.choosesDirectories) {
            panel.setFileMode(QFileDialog::Directory);
            panel.setOption(QFileDialog::ShowDirsOnly, true);
        }
        if (!request.fileTypes.isEmpty()) {
            TukOpenPanel::fileTypeAccessory(&panel, request.fileTypes);
            panel.setNameFilter(TukFilePanel::openFilter(request));
        }
        if (!request.accessoryTitle.isEmpty()) {
            accessory = new QCheckBox(request.accessoryTitle, &panel);
            const QFontMetrics metrics(accessory->font());
            accessory->setFixedSize(metrics.horizontalAdvance(request.accessoryTitle) + 50, metrics.height());
            if (panel.layout() != nullptr)
                panel.layout()->addWidget(accessory);
        }
    }
    TukPanelAnswer answer;
    answer.result = panel.exec() == QDialog::Accepted ? 1 : 0;
    if (answer.result == 1)
        answer.paths = panel.selectedFiles();
    answer.accessoryChecked = accessory != nullptr && accessory->isChecked();
    return answer;
}

} // namespace

QString TukFilePanel::openFilter(const TukPanelRequest& request)
{
    if (request.fileTypes.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& type : request.fileTypes)
        patterns << QStringLiteral("*.") + type;
    const QString list = patterns.join(u' ');
    return request.fileTypeName.isEmpty() ? list : QStringLiteral("%1 (%2)").arg(request.fileTypeName, list);
}

void TukFilePanel::setResponder(Responder r)
{
    panelResponder() = std::move(r);
}

TukPanelAnswer TukFilePanel::run(const TukPanelRequest& request)
{
    TukPanelAnswer answer = ask(request);
    if (request.kind == TukPanelRequest::Save && !request.fileTypes.isEmpty()) {
        const QString suffix = QStringLiteral(".") + request.fileTypes.first();
        for (QString& path : answer.paths)
            if (!path.isEmpty() && !path.endsWith(suffix))
                path += suffix;
    }
    return answer;
}
