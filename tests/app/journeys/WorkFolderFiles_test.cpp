// What lies in the private work folder, through the real main window: a label type's thumbnail there is read as a
// regular file only, and the window settings never go through the work folder, whatever was put in its place.
#include "JourneyFixture.h"

#include "app/base/UserDefaultsCopy.h"
#include "core/files/LinkRule.h"
#include "core/files/WorkFolder.h"
#include "core/labeltype/TUKLabelType.h"
#include "core/settings/AppSettingManager.h"
#include "support/FifoFeeder.h"

#include <QBuffer>
#include <QComboBox>
#include <QSettings>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using journey::JourneyTest;

QByteArray workFolderPng()
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Label > New with a type whose thumbnail in the work folder was replaced by a named pipe: the new label is made
// and the window goes on, the pipe read by nobody, so the type joins no recent list with a picture from it. A
// picture read by its path waited on the pipe for ever (here, until the feeder answered it).
TEST_F(JourneyTest, AThumbnailThatIsAPipeHoldsUpNoNewLabel)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    settings->getRecentTypeRef()->clear();
    std::optional<filestest::FifoFeeder> pipe;
    std::string thumbnail;
    QByteArray original;
    unsigned int chosen = 0;
    answers.on(QStringLiteral("NewLabelDLG"), [&](QWidget* w) {
        auto* popup = w->findChild<QComboBox*>(QStringLiteral("labelTypePopup"));
        chosen = popup != nullptr ? popup->currentData().toUInt() : 0u;
        for (const auto& type : realcore::installedTypes())
            if (type->getLabelTypeID() == chosen && type->getLabelThumbnailPath() != nullptr)
                thumbnail = type->getLabelThumbnailPath();
        QFile file(QFile::decodeName(QByteArray::fromStdString(thumbnail)));
        if (!thumbnail.empty() && file.open(QIODevice::ReadOnly)) {
            original = file.readAll();
            file.close();
            file.remove();
            pipe.emplace(thumbnail, workFolderPng().toStdString());
        }
        okOf(w)->click();
    });
    menu(201)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(answers.shown(QStringLiteral("NewLabelDLG")), 1);
    ASSERT_FALSE(thumbnail.empty()) << "the chosen type has a thumbnail";
    ASSERT_TRUE(pipe.has_value() && pipe->made());
    EXPECT_EQ(current().getLabelPropertyRef()->getLabelTypeID(), chosen) << "the new label is made";
    EXPECT_TRUE(settings->getRecentTypeRef()->empty()) << "no picture was taken from the pipe";
    pipe.reset();
    QFile back(QFile::decodeName(QByteArray::fromStdString(thumbnail)));
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(original);
}

// Run by the superuser with a user's environment, the work folder lies in that user's runtime folder, where the user
// can rename it and put a link of theirs in its place, leading to a folder where "Varnetta.ini" is a link to a
// file only the superuser may read. Hiding the ruler and quitting writes the window settings to their own file
// and leaves that file as it was.
TEST_F(JourneyTest, TheWindowSettingsNeverGoThroughALinkInTheWorkFolder)
{
    const bool root = ::geteuid() == 0;
    std::string rootPath;
    ASSERT_EQ(WorkFolder::rootPath(rootPath), TUK_OK);
    const QByteArray work = QByteArray::fromStdString(rootPath);
    const QByteArray aside = work + "-aside";
    const QString elsewhere = apptest::freshFolder("workelsewhere");
    const QString secret = apptest::freshFolder("worksecret") + "/onlyTheSuperusers";
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QByteArray inner = QFile::encodeName(elsewhere + "/Varnetta.ini");
    ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), inner.constData()), 0);
    ASSERT_EQ(::rename(work.constData(), aside.constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), work.constData()), 0);
    std::optional<LinkRule::OwnUidForTests> otherUser;
    if (root) {
        for (const QByteArray& link : {work, inner})
            EXPECT_EQ(::lchown(link.constData(), 65534, 65534), 0);
    } else {
        otherUser.emplace(::geteuid() + 1);
    }

    const bool shown = TukComFunc::getUserDefaultBOOL(QStringLiteral("ShowRuler"), true);
    menu(225)->trigger(); // the ruler hidden or shown
    QApplication::processEvents();
    app->terminate();
    app->setMainUI(nullptr);
    ui.reset();
    app.reset();
    otherUser.reset();
    ::unlink(work.constData());
    ASSERT_EQ(::rename(aside.constData(), work.constData()), 0);

    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("secret\n")) << "the superuser's file is left as it was";
    const QString target = UserDefaultsCopy::target();
    ASSERT_FALSE(target.isEmpty());
    QSettings written(target, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("ShowRuler")).toString(), shown ? "NO" : "YES")
        << "the window settings reached their own file";
}

} // namespace
