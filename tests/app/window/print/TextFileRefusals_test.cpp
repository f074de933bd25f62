// Label > Print from Text File of a file that gives nothing to choose from, through the real window: the message
// alone, with no record dialog behind it, and the window back with nothing printed. An empty record dialog, its
// Print off, used to stand behind the message. The message says why: a file of a code page other than the
// interface language's was refused with its path alone.
#include "app/journeys/JourneyFixture.h"

#include "app/base/TukBundle.h"
#include "app/dialogs/DBConnectDLG.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kPrintFromText = 208;

class TextFileRefusalsTest : public journey::JourneyTest {};

TEST_F(TextFileRefusalsTest, NothingToChooseFromShowsTheMessageAlone)
{
    const QString folder = apptest::freshFolder("refused texts");
    const QString binary = folder + QStringLiteral("/Binary.txt");
    {
        QFile file(binary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("PK\3\4\0\0\x14\0\x08\0", 10));
    }
    // Sparse: its size alone is refused, before a byte is read.
    const QString large = folder + QStringLiteral("/Large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(DBConnectDLG::kMaxImportFileBytes + 1));
    }
    // Western European text in code page 1252, whose bytes are no Shift-JIS, read with a Japanese interface.
    const QString western = folder + QStringLiteral("/Western.txt");
    {
        QFile file(western);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("M\xFCller \xE0 K\xF6ln\n\nG\xE4rtner\n");
    }
    const QString empty = folder + QStringLiteral("/Empty.txt");
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto openFailure = [](const QString& path, const char* why) {
        return TukLocalizedString("MESS_ERR_FILEOPEN") + QLatin1Char('\n') + QDir::toNativeSeparators(path)
            + QLatin1Char('\n') + TukLocalizedString(why);
    };
    const struct {
        QString path;
        const char* key;
        QString text;
        const char* why;
        const char* language = nullptr; // LANGUAGE while it runs
    } cases[] = {
        {binary, "MESS_ERR_FILEOPEN",
            openFailure(binary, "MESS_WHY_NOTTEXT") + QLatin1Char('\n') + TukLocalizedString("MESS_DO_TEXT_UTF8"),
            "bytes that are no text"},
        {folder + QStringLiteral("/Gone.txt"), "MESS_ERR_FILEOPEN",
            openFailure(folder + QStringLiteral("/Gone.txt"), "MESS_WHY_NOTTHERE"), "a file that is gone"},
        {large, "MESS_ERR_IMPORTFILESIZE", TukLocalizedString("MESS_ERR_IMPORTFILESIZE"), "a file too large"},
        {western, "MESS_ERR_FILEOPEN",
            openFailure(western, "MESS_WHY_NOTCODEPAGE").arg(QStringLiteral("932, Shift-JIS")) + QLatin1Char('\n')
                + TukLocalizedString("MESS_DO_TEXT_UTF8"),
            "code page 1252 with a Japanese interface", "ja"},
        {empty, "MESS_ERR_FILEOPEN",
            openFailure(empty, "MESS_ERR_NORECORD_TEXT") + QLatin1Char('\n') + TukLocalizedString("MESS_WHY_NORECORD_TEXT"),
            "an empty file"},
    };
    const QByteArray language = qgetenv("LANGUAGE");
    const bool hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    // A dialog that opens all the same is taken down the way a user would.
    answers.on(QStringLiteral("RecordSelectDLG"), [](QWidget* w) { cancelOf(w)->click(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        alerts.clear();
        alertRequests.clear();
        const int dialogs = answers.shown(QStringLiteral("RecordSelectDLG"));
        const int printDialogs = answers.shown(QStringLiteral("PrintDLG"));
        answerSave(c.path);
        if (c.language != nullptr)
            qputenv("LANGUAGE", c.language);
        menu(kPrintFromText)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !alertRequests.isEmpty(); }, 60000)) << "no message came";
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 60000));
        if (hadLanguage)
            qputenv("LANGUAGE", language);
        else
            qunsetenv("LANGUAGE");
        ASSERT_EQ(alertRequests.size(), 1) << alerts.join(u',').toStdString();
        EXPECT_EQ(alertRequests.first().textKey.toStdString(), c.key);
        EXPECT_EQ(alertRequests.first().text.toStdString(), c.text.toStdString());
        EXPECT_EQ(answers.shown(QStringLiteral("RecordSelectDLG")), dialogs)
            << "an empty record dialog stood behind the message";
        EXPECT_EQ(answers.shown(QStringLiteral("PrintDLG")), printDialogs) << "nothing printed";
    }
}

} // namespace
