// Runs the drag journeys (RealDrag*) in a child of this test program on the minimal platform, where Qt's drag
// loop reads the mouse from the event loop; offscreen Qt would end each drag before its first move.
#include "RealDrag.h"

#include "support/Sanitizers.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(DragLoop, RealDragsPassWhereQtRunsItsOwnDragLoop)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (journey::platformRunsDrags())
        GTEST_SKIP() << "this platform runs the drag journeys itself";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test environment keeps a platform it is given only on a screenshot run.
    env.insert(QStringLiteral("VARNETTA_SCREENSHOT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal:enable_fonts:fontconfig"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RealDrag*.*")});
    // A bound against a drag loop that never ends, not a measure.
    const bool finished = child.waitForFinished(10 * 60 * 1000);
    if (!finished)
        child.kill();
    const QString out = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ]"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("[  PASSED  ] 0 tests"))) << "the filter found the journeys";
    EXPECT_FALSE(out.contains(QLatin1String("[  SKIPPED ]"))) << out.toStdString();
}

} // namespace
