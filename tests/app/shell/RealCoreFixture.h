// A whole start-up of the program against the real core in a fresh per-user data folder that holds the
// installed resources of the build tree; alerts and panels are scripted, the quit steps run at the end.
#pragma once

#include "AppTestSupport.h"

#include "app/dialogs/TukFilePanel.h"
#include "app/dialogs/TukUIAlert.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/labeltype/LabelTypeSource.h"
#include "core/labeltype/TUKLabelType.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <memory>

namespace realcore {

// Copies every file below from into to, keeping the folders.
inline void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

// The installed label types of the per-user "PaperType" folder, offered to the label-type lookups while no
// settings manager offers its own list.
class InstalledLabelTypes : public LabelTypeSource {
public:
    explicit InstalledLabelTypes(const QString& paperTypeFolder)
    {
        setInstance(this);
        const QStringList files = QDir(paperTypeFolder).entryList({QStringLiteral("*.vqd")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            auto type = std::make_shared<TUKLabelType>();
            QByteArray name = file.toUtf8();
            char* text = name.data();
            if (type->loadVQDFile(text) == TUK_OK)
                TUKLabelType::addLabelTypeArray(list, type);
        }
    }
    ~InstalledLabelTypes() override
    {
        if (GetInstance() == this)
            setInstance(nullptr);
    }
    std::vector<std::shared_ptr<TUKLabelType>>* getTUKLabelTypeRef() override { return &list; }
    int getUnitOnDislpay() const override { return 1; }
    HUXLANGUAGEID getLangID() const override { return HUXLANGUAGEID_ENGLISH; }

    std::vector<std::shared_ptr<TUKLabelType>> list;
};

class RealCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        oldDataHome = data != nullptr ? QByteArray(data) : QByteArray();
        dataHome = apptest::freshFolder("data");
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        settingFolder = dataHome + "/Varnetta/.Varnetta";
        // What the first launch copies from the installed resources.
        copyTree(QStringLiteral(VARNETTA_BUILD_SHARE_DIR "/.Varnetta"), settingFolder);
        types = std::make_unique<InstalledLabelTypes>(settingFolder + "/PaperType");
        ASSERT_FALSE(types->list.empty()) << "the build tree installs label types";
        folder = apptest::freshFolder("labels");

        TukUIAlert::setResponder([this](const TukAlertRequest& r) {
            alerts << r.titleKey + "/" + r.textKey;
            return alertAnswers.isEmpty() ? 1 : alertAnswers.takeFirst();
        });
        TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });

        app = std::make_unique<tukAppDelegate>(core);
        ASSERT_TRUE(app->mLoadSuccess()) << alerts.join(", ").toStdString();
        ui = std::make_unique<MainUIController>();
        app->setMainUI(ui.get());
        manager = UILabelManager::sharedManager();
        manager->setThumbnailSource([] {
            QImage image(48, 24, QImage::Format_RGBA8888);
            image.fill(QColor(200, 100, 50));
            return image;
        });
    }

    void TearDown() override
    {
        if (app != nullptr) {
            if (app->mLoadSuccess())
                app->terminate();
            app->setMainUI(nullptr);
        }
        ui.reset();
        app.reset();
        types.reset();
        TukUIAlert::setResponder({});
        TukFilePanel::setResponder({});
        if (oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    }

    void answerPanel(const QString& path)
    {
        panelAnswer.result = 1;
        panelAnswer.paths = {path};
    }

    DefaultCoreLink core;
    std::unique_ptr<InstalledLabelTypes> types;
    std::unique_ptr<tukAppDelegate> app;
    std::unique_ptr<MainUIController> ui;
    UILabelManager* manager = nullptr;
    QByteArray oldDataHome;
    QString dataHome;
    QString settingFolder;
    QString folder;
    QStringList alerts;
    QList<int> alertAnswers;
    TukPanelAnswer panelAnswer;
};

} // namespace realcore
