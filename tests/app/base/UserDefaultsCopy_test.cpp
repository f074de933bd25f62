// The window settings in memory: their INI text reads in QSettings and QSettings' own files read in them, and the
// write makes the file's folder along its own path only.
#include "app/base/AppTestSupport.h"
#include "app/base/UserDefaultsCopy.h"
#include "core/files/FileReason.h"
#include "core/files/LinkRule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the settings' INI text against QSettings in both directions, then the write to disk. One
// table feeds the first test: its rows become a map, iniText() turns the map into a file that
// QSettings reads, QSettings writes the same map to a second file for iniValues(), and both
// results go through one comparison by type. The second test also asks for the same bytes as
// QSettings writes. The last one sets a value, calls sync() and only then asks lastFailure(),
// which belongs to the class and not to the object.
QByteArray defaultsEveryByte()
{
    QByteArray bytes;
    // The counter is an int because a char cannot reach 256, so the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // The literal is split because "\01" would be read as one octal escape, and the length 3 is
    // given because the NUL would otherwise end the text at once.
    bytes += QByteArray("\0" "1a", 3); // a hex digit after a NUL must not join its escape
    // Split as well: a hex escape takes every hex digit that follows, so an unsplit "\x7ff" would
    // be one number too large for a char. With the 256 bytes and the three above, the array has
    // 261.
    bytes += QByteArray("\x7f" "f", 2);
    return bytes;
}

struct DefaultsValueCase {
    const char* key;
    // The type held here picks the branch in expectSameDefaultsValue().
    QVariant value;
    const char* why;
};

// Keys must differ from each other: the rows go into a map, where a second value for a key
// replaces the first, and the check of the earlier row would then fail.
QList<DefaultsValueCase> defaultsValueCases()
{
    return {
        {"ShowRuler", QStringLiteral("YES"), "a flag"},
        {"Empty", QString(), "an empty string"},
        {"Spaces", QStringLiteral("  spaces around  "), "spaces at both ends"},
        {"Separators", QStringLiteral("a,b;c=d"), "the INI separators"},
        {"Quotes", QStringLiteral("say \"hi\" \\ back"), "quotes and backslashes"},
        {"At", QStringLiteral("@ByteArray(not bytes)"), "a string that starts like a typed value"},
        {"Unicode", QString::fromUtf8("Drücker € 日本"), "letters beyond ASCII"},
        {"Controls", QString::fromUtf8("line\nbreak\ttab\x01" "end"), "control characters"},
        {"TUKMainWindow", defaultsEveryByte(), "the window's frame: every byte"},
        {"Printer Queue", QStringLiteral("Office_Printer-2"), "a key with a space"},
        {"Group/Inner Key", QStringLiteral("x"), "a key with a slash: its section"},
        {"general", QStringLiteral("y"), "a key named as the general section"},
        {"Number", 42, "a number"},
        {"List", QStringList{QStringLiteral("a"), QStringLiteral("b c")}, "a list of strings"},
        {"Size", QSize(640, 480), "a size, which QSettings writes in words"},
        {"Point", QPoint(-3, 7), "a point"},
        {"Rect", QRect(1, 2, 30, 40), "a rectangle"},
    };
}

// Plain INI text does not keep a number's type, so 42 may come back as the string "42"; strings
// and ints are therefore compared as text. Byte arrays and string lists are converted first, and
// the remaining types are compared as variants, so a size that came back as mere text fails.
void expectSameDefaultsValue(const QVariant& got, const DefaultsValueCase& c)
{
    if (c.value.typeId() == QMetaType::QByteArray)
        EXPECT_EQ(got.toByteArray(), c.value.toByteArray()) << c.why;
    else if (c.value.typeId() == QMetaType::QStringList)
        EXPECT_EQ(got.toStringList(), c.value.toStringList()) << c.why;
    else if (c.value.typeId() != QMetaType::QString && c.value.typeId() != QMetaType::Int)
        EXPECT_EQ(got, c.value) << c.why << ": " << got.toString().toStdString();
    else
        EXPECT_EQ(got.toString(), c.value.toString()) << c.why;
}

TEST(UserDefaultsCopy, TheIniTextReadsInQSettingsAndQSettingsFilesReadInIt)
{
    const QString folder = apptest::freshFolder("defaultsini");
    QMap<QString, QVariant> values;
    for (const DefaultsValueCase& c : defaultsValueCases())
        values.insert(QString::fromUtf8(c.key), c.value);

    // Ours, read by Qt.
    const QString ours = folder + "/ours.ini";
    {
        // The inner block closes the file, which puts the buffered bytes on disk before QSettings
        // opens the same path.
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UserDefaultsCopy::iniText(values));
    }
    QSettings read(ours, QSettings::IniFormat);
    ASSERT_EQ(read.status(), QSettings::NoError);
    // The loop below looks up known keys only; the count is what shows an extra key, such as one
    // made from part of a badly escaped value.
    EXPECT_EQ(read.allKeys().size(), values.size()) << read.allKeys().join(", ").toStdString();
    for (const DefaultsValueCase& c : defaultsValueCases())
        expectSameDefaultsValue(read.value(QString::fromUtf8(c.key)), c);

    // Qt's, read by ours.
    const QString theirs = folder + "/theirs.ini";
    {
        QSettings written(theirs, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            written.setValue(it.key(), it.value());
        // Writes now, so that the status checked next includes the write; left to the destructor,
        // a failure would go unseen.
        written.sync();
        ASSERT_EQ(written.status(), QSettings::NoError);
    }
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QMap<QString, QVariant> back = UserDefaultsCopy::iniValues(file.readAll());
    EXPECT_EQ(back.size(), values.size()) << QStringList(back.keys()).join(", ").toStdString();
    for (const DefaultsValueCase& c : defaultsValueCases())
        expectSameDefaultsValue(back.value(QString::fromUtf8(c.key)), c);

    // Written by hand: comments, quotes, escapes and a value Qt keeps as a variant.
    const QMap<QString, QVariant> hand = UserDefaultsCopy::iniValues(
        "; a comment\n[General]\nQuoted = \" kept \" ; dropped\nOctal=\\101\\x42\nGone=@Invalid()\n"
        "[Other]\nkey=value\n");
    // Blanks inside the quotes belong to the value, while the blank and the comment after the
    // closing quote do not.
    EXPECT_EQ(hand.value("Quoted").toString(), " kept ");
    // Octal 101 is 64 + 1 = 65, the letter A, and hex 42 is 66, the letter B.
    EXPECT_EQ(hand.value("Octal").toString(), "AB");
    // Asks for the key itself, because value() gives an invalid variant both for a missing key and
    // for one stored as invalid.
    EXPECT_FALSE(hand.contains("Gone"));
    // A section's name becomes the part before the slash; [General] adds none, as the lookups
    // above show.
    EXPECT_EQ(hand.value("Other/key").toString(), "value");
}

// Each INI separator alone in a value: the text is the one QSettings writes, quoted, and the value comes back as
// the one string it was in both readers, never as a list or cut at the separator.
TEST(UserDefaultsCopy, AValueWithOneSeparatorIsWrittenAsQSettingsWritesIt)
{
    const struct {
        QString value;
        const char* why;
    } cases[] = {
        {QStringLiteral("Office,Left"), "a queue name with a comma: read unquoted, a list of two"},
        {QStringLiteral(","), "a comma alone"},
        {QStringLiteral("a=b"), "an equals sign"},
        {QStringLiteral("="), "an equals sign alone"},
        {QStringLiteral("a;b"), "a semicolon: read unquoted, the start of a comment"},
    };
    const QString folder = apptest::freshFolder("defaultsseparators");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The space in the key has to be escaped, so the byte comparison covers the key's spelling
        // too.
        const QString key = QStringLiteral("Printer Queue");
        const QByteArray ours = UserDefaultsCopy::iniText({{key, c.value}});
        // Each case gets its own number and so its own pair of files; the second path below reuses
        // n without raising it.
        const QString theirsPath = folder + QStringLiteral("/theirs-%1.ini").arg(++n);
        {
            // The destructor at the end of the block writes the file, so it must run before the
            // file is opened for reading.
            QSettings written(theirsPath, QSettings::IniFormat);
            written.setValue(key, c.value);
        }
        QFile theirs(theirsPath);
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        EXPECT_EQ(ours, theirs.readAll());

        const QVariant back = UserDefaultsCopy::iniValues(ours).value(key);
        // The type is checked beside the text to tell a string from a list: "Office,Left" must not
        // come back as two entries.
        EXPECT_EQ(back.typeId(), QMetaType::QString);
        EXPECT_EQ(back.toString(), c.value);
        const QString oursPath = folder + QStringLiteral("/ours-%1.ini").arg(n);
        {
            QFile file(oursPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ours);
        }
        const QSettings read(oursPath, QSettings::IniFormat);
        EXPECT_EQ(read.value(key).typeId(), QMetaType::QString);
        EXPECT_EQ(read.value(key).toString(), c.value);
    }
}

// The settings' folder is made along its own path: a link of another user on the way (a config folder that leads
// elsewhere) is neither followed nor made into, and the write is told as failed there. Missing folders of the
// path itself are made, and the user's own link is gone through.
TEST(UserDefaultsCopy, TheFolderIsMadeAlongItsOwnPathOnly)
{
    // Only root can give a link to another user, so the foreign case is set up in one of two ways
    // below.
    const bool root = ::geteuid() == 0;
    const struct {
        bool link;
        bool foreign;
        const char* why;
    } cases[] = {
        {false, false, "missing folders are made"},
        {true, false, "the user's own link is gone through"},
        {true, true, "another user's link is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString home = apptest::freshFolder("defaultsfolder");
        const QString elsewhere = apptest::freshFolder("defaultselsewhere");
        const QString config = home + "/config";
        if (c.link) {
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(config).constData()), 0);
        }
        // Declared outside the branches so that it lives until the case ends, past the write it
        // has to influence.
        std::optional<LinkRule::OwnUidForTests> otherUser;
        if (c.foreign && root) {
            // lchown changes the link itself; chown would follow it and change the folder it leads
            // to.
            ASSERT_EQ(::lchown(QFile::encodeName(config).constData(), 65534, 65534), 0);
        } else if (c.foreign) {
            // Without root the link keeps its real owner, so the user's own id is taken as one
            // higher, which makes the link look foreign.
            otherUser.emplace(::geteuid() + 1);
        }
        const QString target = config + "/Varnetta/Varnetta.ini";
        std::unique_ptr<UserDefaultsCopy> defaults(UserDefaultsCopy::open(target, std::string(), 1 << 20));
        defaults->setValue("ShowRuler", QStringLiteral("NO"));
        defaults->sync();
        const std::optional<UserDefaultsCopy::Failure> failure = UserDefaultsCopy::lastFailure();
        // Through a link the file ends up in the folder it leads to; without one, config is a
        // plain folder made by the write.
        const QString reached = (c.link ? elsewhere : config) + "/Varnetta";
        if (c.foreign) {
            EXPECT_FALSE(QFileInfo::exists(elsewhere + "/Varnetta")) << "nothing made where the link leads";
            ASSERT_TRUE(failure.has_value());
            // The failure names two places: the file that was to be written, and the point on its
            // path where the way stopped.
            EXPECT_EQ(failure->path, target);
            EXPECT_EQ(failure->folder, config) << "the link that stopped it";
            EXPECT_EQ(failure->error, FileReason::kForeignLink);
        } else {
            EXPECT_FALSE(failure.has_value());
            QSettings written(reached + "/Varnetta.ini", QSettings::IniFormat);
            EXPECT_EQ(written.value("ShowRuler").toString(), "NO");
        }
    }
}

} // namespace
