// Sets HOME and the XDG folders to a fresh mkdtemp folder before any Qt object reads them.
#include "app/base/AppTestSupport.h"

#include "app/base/TukComFunc.h"
#include "core/database/DatabaseManager.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QVariant>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string gHome;
int gArgc = 1;
// The name the one program had before the rooms had one each: Qt takes the application name from it.
char gArg0[] = "varnetta_app_tests";
char* gArgv[] = {gArg0, nullptr};

class ShellTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
        pattern += "/varnetta-shell-XXXXXX";
        char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        gHome = made;
        for (const char* sub : {"/config", "/data", "/cache", "/run", "/Documents"})
            QDir().mkpath(QString::fromStdString(gHome + sub));
        QFile::setPermissions(QString::fromStdString(gHome + "/run"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv("HOME", gHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (gHome + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (gHome + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (gHome + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (gHome + "/run").c_str(), 1);
        // A screenshot run brings its own display (e.g. under xvfb-run) and names its platform.
        setenv("QT_QPA_PLATFORM", "offscreen", std::getenv("VARNETTA_SCREENSHOT") == nullptr ? 1 : 0);
        if (QCoreApplication::instance() == nullptr)
            mApp = new QApplication(gArgc, gArgv);
    }

    void TearDown() override
    {
        delete mApp;
        mApp = nullptr;
        if (!gHome.empty())
            QDir(QString::fromStdString(gHome)).removeRecursively();
    }

private:
    QApplication* mApp = nullptr;
};

// Every test starts as a new process would: with the folders the environment made: one that leaves them changed fails, and the next test
// starts from them again, so a whole run of the program behaves as each test alone.
class FreshProcessGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (mExpected.empty() && !gHome.empty())
            mExpected = {{"HOME", gHome}, {"XDG_CONFIG_HOME", gHome + "/config"}, {"XDG_DATA_HOME", gHome + "/data"},
                {"XDG_CACHE_HOME", gHome + "/cache"}, {"XDG_RUNTIME_DIR", gHome + "/run"}};
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        // A window over a stand-in core makes real core managers that no quit step ends; a later start-up
        // would take them, bound to another test's folders.
        LabelManager::DeleteInstance();
        DatabaseManager::DeleteInstance();
        AppSettingManager::DeleteInstance();
        for (const auto& [name, value] : mExpected) {
            const char* now = std::getenv(name.c_str());
            if (now != nullptr && value == now)
                continue;
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left " << name << " as "
                          << (now != nullptr ? now : "(unset)");
            setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> mExpected;
};

} // namespace

namespace apptest {

void addTestEnvironment()
{
    ::testing::AddGlobalTestEnvironment(new ShellTestEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessGuard);
}

QString homeFolder()
{
    return QString::fromStdString(gHome);
}

QString freshFolder(const char* name)
{
    static int counter = 0;
    const QString path = homeFolder() + QStringLiteral("/%1-%2").arg(QString::fromLatin1(name)).arg(++counter);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void forgetWindowDefaults()
{
    for (const char* key : {"ShowLabelToolBar", "ShowFormatToolBar", "ShowNavigationPane", "ShowSidePane",
             "ShowDatabasePane", "ShowRuler", "ShowOutline", "TUKMainWindow"})
        TukComFunc::setUserDefaultValue(QVariant(), QString::fromLatin1(key));
}

} // namespace apptest
