// Localisation tables: the format, a missing key showing the key, and English texts for every key the code uses.
#include "TestPaths.h"
#include "app/base/TukBundle.h"
#include "app/base/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

QString sourceRoot()
{
    return QDir::cleanPath((QString::fromUtf8(testpaths::dataDir()) + QStringLiteral("/../..")));
}

TEST(TukBundle, TableFormat)
{
    TukBundle b;
    b.loadStringsFromText(QString::fromUtf8("\xEF\xBB\xBFKEY_A=Alpha\r\n"
                                            "# comment=ignored\n"
                                            "\n"
                                            "KEY_B=a=b\\nnext\\\\\n"
                                            "KEY_EMPTY=\n"
                                            "no equals sign\n"
                                            "=no key\n"));
    EXPECT_EQ(b.localizedString("KEY_A"), "Alpha") << "byte-order mark and CR are dropped";
    EXPECT_EQ(b.localizedString("KEY_B"), "a=b\nnext\\") << "text keeps '=', escapes decoded";
    EXPECT_EQ(b.localizedString("KEY_EMPTY"), "KEY_EMPTY") << "an empty text shows the key";
    EXPECT_EQ(b.localizedString("MISSING_KEY"), "MISSING_KEY") << "a missing key shows the key";
    EXPECT_FALSE(b.hasKey("# comment"));
    EXPECT_EQ(b.keys().size(), 3);
}

TEST(TukBundle, MainBundleFindsTheInstalledTables)
{
    const TukBundle& main = TukBundle::mainBundle();
    EXPECT_EQ(main.localizedString("STR_OK"), "OK");
    EXPECT_EQ(main.localizedString("STR_CAP_MAIN"), "Varnetta");
    EXPECT_EQ(main.objectForInfoDictionaryKey("CountrySelection"), "0");
    EXPECT_TRUE(QFile::exists(main.resourcePath("icons/HUX_Splash.svg")));
    EXPECT_TRUE(QFile::exists(main.resourcePath("icons/Varnetta.svg")));
}

// Qt's readers open a resource's path themselves: where a FIFO, device or socket stands, the path is empty, so no
// open waits on a pipe put in a share folder; files, folders and missing names keep their paths.
TEST(TukBundle, AResourceThatIsNoFileGivesNoPath)
{
    const QString share = apptest::freshFolder("share-with-a-pipe");
    ASSERT_TRUE(QDir(share).mkpath(QStringLiteral("icons/toolbar")));
    const QString fifo = share + QStringLiteral("/icons/Varnetta.svg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile picture(share + QStringLiteral("/icons/HUX_Splash.svg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    const char* before = std::getenv("VARNETTA_SHARE_DIR");
    const std::string kept = before != nullptr ? before : "";
    setenv("VARNETTA_SHARE_DIR", QFile::encodeName(share).constData(), 1);
    const TukBundle bundle;
    const struct {
        const char* name;
        bool path;
    } cases[] = {
        {"icons/Varnetta.svg", false},
        {"icons/HUX_Splash.svg", true},
        {"icons/toolbar", true},
        {"icons/Missing.svg", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.resourcePath(QString::fromLatin1(c.name)).isEmpty(), !c.path) << c.name;
    if (before != nullptr)
        setenv("VARNETTA_SHARE_DIR", kept.c_str(), 1);
    else
        unsetenv("VARNETTA_SHARE_DIR");
}

// Keys appear in the code as literal arguments of the localisation calls: TukLocalizedString(...),
// localizedString(...), the alert calls ...FromKey...(bundle, "TITLE", "MESSAGE", ...) (also ...FromKeyForPath) and
// TUK_KEY(...).
QSet<QString> keysUsedInCode()
{
    static const QRegularExpression call(
        QStringLiteral(R"((?:TukLocalizedString|localizedString|FromKey\w*|TUK_KEY)\s*\(([^;{}]*)\))"));
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re"));
    QSet<QString> keys;
    QDirIterator it(sourceRoot() + "/app", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();)
            for (auto k = literal.globalMatch(m.next().captured(1)); k.hasNext();)
                keys.insert(k.next().captured(1));
    }
    return keys;
}

TEST(TukBundle, EveryKeyUsedInTheCodeHasAnEnglishText)
{
    TukBundle english;
    ASSERT_TRUE(english.loadStrings(sourceRoot() + "/resources/strings/en.txt"));
    const QSet<QString> used = keysUsedInCode();
    // The scan must see the shell's own calls, or it checks nothing.
    for (const char* known : {"MESS_CHECK", "MESS_ERR_APPSETTINGFILE", "MESS_ERR_FILEOPEN", "MESS_FIT_MESSAGE",
             "STR_LABEL_UNTITLE", "STR_CAP_MAIN", "STR_OK", "STR_CANCEL", "YES_TITLE", "NO_TITLE"})
        EXPECT_TRUE(used.contains(known)) << known << " not found by the scan";
    for (const QString& key : used)
        EXPECT_TRUE(english.hasKey(key) && english.localizedString(key) != key) << key.toStdString();
    // A key written twice keeps only its last text, silently: each key once.
    QFile table(sourceRoot() + "/resources/strings/en.txt");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QSet<QString> seen;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (line.startsWith('#') || eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        EXPECT_FALSE(seen.contains(key)) << "twice: " << key.toStdString();
        seen.insert(key);
    }
    // Keys built from numbers.
    for (int n = 1; n <= 22; ++n)
        for (const char* pattern : {"DEFAULT_FIELD%02d", "ADDRESS_FIELD%02d"}) {
            const QString key = QString::asprintf(pattern, n);
            EXPECT_TRUE(english.hasKey(key)) << key.toStdString();
        }
}

} // namespace
