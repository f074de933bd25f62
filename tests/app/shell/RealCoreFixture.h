// A whole start-up of the program against the real core in a fresh per-user data folder, which the first
// launch fills from the installed resources of the build tree; alerts and panels are scripted, the quit steps
// run at the end.
#pragma once

#include "TestPaths.h"
#include "app/base/AppTestSupport.h"

#include "app/base/TukFilePanel.h"
#include "app/base/TukUIAlert.h"
#include "app/shell/DefaultCoreLink.h"
#include "app/shell/MainUIController.h"
#include "app/shell/UILabelManager.h"
#include "app/shell/tukAppDelegate.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>

namespace realcore {

// The label types the settings manager installed.
inline std::vector<std::shared_ptr<TUKLabelType>>& installedTypes()
{
    return *AppSettingManager::GetInstance()->getTUKLabelTypeRef();
}

class RealCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataHome = apptest::freshFolder("data");
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        settingFolder = dataHome + "/Varnetta/.Varnetta";
        qputenv("VARNETTA_SHARE_DIR", testpaths::buildShareDir());
        folder = apptest::freshFolder("labels");

        TukUIAlert::setResponder(responder());
        TukFilePanel::setResponder([this](const TukPanelRequest&) { return panelAnswer; });

        app = std::make_unique<tukAppDelegate>(core);
        ASSERT_TRUE(app->mLoadSuccess()) << alerts.join(", ").toStdString();
        ASSERT_FALSE(installedTypes().empty());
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
        TukUIAlert::setResponder({});
        TukFilePanel::setResponder({});
        savedEnvironment.restore();
    }

    // The scripted alerts: each is recorded (its keys, and the whole request with its texts) and answered.
    TukUIAlert::Responder responder()
    {
        return [this](const TukAlertRequest& r) {
            alerts << r.titleKey + "/" + r.textKey;
            alertRequests << r;
            return alertAnswers.isEmpty() ? 1 : alertAnswers.takeFirst();
        };
    }

    void answerPanel(const QString& path)
    {
        panelAnswer.result = 1;
        panelAnswer.paths = {path};
    }

    DefaultCoreLink core;
    std::unique_ptr<tukAppDelegate> app;
    std::unique_ptr<MainUIController> ui;
    UILabelManager* manager = nullptr;
    // Taken when the test is made, so a fixture that skips before SetUp still gets its folders back.
    testenv::SavedEnvironment savedEnvironment{"XDG_DATA_HOME", "VARNETTA_SHARE_DIR"};
    QString dataHome;
    QString settingFolder;
    QString folder;
    QStringList alerts;
    QList<TukAlertRequest> alertRequests;
    QList<int> alertAnswers;
    TukPanelAnswer panelAnswer;
};

} // namespace realcore
