// A new dialog written on the shared dialog base knows the program only through the services: it is built, run
// and checked with a stand-in of them, with no delegate and no main window.
#include "app/base/FakeAppServices.h"

#include "app/base/SubDialogBase.h"
#include "app/base/TukAppServices.h"
#include "core/database/DatabaseManager.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shows the selected record (from 1) and the display unit; OK makes the typed record the selected one.
class GoToRecordDLG : public SubDialogBase {
public:
    GoToRecordDLG()
    {
        // Comes first because setControlValues writes through mRecord and mUnit unchecked, and
        // both are null until buildUi has made them.
        buildUi();
        awakeFromNib();
    }

    void setControlValues() override
    {
        // The instance may be null, and the dialog then shows "0" and "mm". With services the
        // index counts from 0 and the display from 1: index 4 shows "5", and -1 shows "0".
        const TukAppServices* app = TukAppServices::instance();
        mRecord->setText(QString::number(app != nullptr ? app->mSelectRecordIndex() + 1 : 0));
        mUnit->setText(QString::fromLatin1(app != nullptr && app->mUnit() == 2 ? "inch" : "mm"));
    }

    void ok() override
    {
        // Undoes the shift of the display, so a typed "3" stores 2. Text that is no number
        // converts to 0 and stores -1. Without services nothing is written, but the dialog still
        // ends with OK.
        if (TukAppServices* app = TukAppServices::instance())
            app->setMSelectRecordIndex(mRecord->text().toLongLong() - 1);
        SubDialogBase::ok();
    }

    // The pointer is the base's; the last test reads it to see which manager the dialog was given.
    DatabaseManager* databases() const { return mDBManage; }
    QLineEdit* record() const { return mRecord; }
    QLabel* unit() const { return mUnit; }
    QPushButton* okButton_() const { return okButton; }
    QPushButton* cancelButton_() const { return cancelButton; }

protected:
    void buildUi() override
    {
        auto* layout = new QVBoxLayout(sWindow);
        mRecord = new QLineEdit(sWindow);
        mUnit = new QLabel(sWindow);
        okButton = new QPushButton(QStringLiteral("OK"), sWindow);
        cancelButton = new QPushButton(QStringLiteral("Cancel"), sWindow);
        for (QWidget* w : std::initializer_list<QWidget*>{mRecord, mUnit, okButton, cancelButton})
            layout->addWidget(w);
    }

private:
    QLineEdit* mRecord = nullptr;
    QLabel* mUnit = nullptr;
};

// Runs the dialog: once its window is up, types `typed` (unless empty) and presses OK or Cancel.
bool run(GoToRecordDLG& dialog, const QString& typed, bool pressOK, QString* shownRecord, QString* shownUnit)
{
    // References to the arguments stay valid because show blocks until the click at the end of
    // this lambda. The shown texts are read first, before typing overwrites the record.
    QTimer::singleShot(30, [&] {
        *shownRecord = dialog.record()->text();
        *shownUnit = dialog.unit()->text();
        if (!typed.isEmpty())
            dialog.record()->setText(typed);
        (pressOK ? dialog.okButton_() : dialog.cancelButton_())->click();
    });
    return dialog.show();
}

TEST(DialogWithoutDelegate, ReadsAndWritesTheProgramThroughTheServices)
{
    // In the second row index 0 is shown as "1", and the typed "3" comes back as index 2. The
    // third types "7" but cancels, so the index stays -1.
    const struct {
        int unit;
        std::int64_t record;
        const char* typed;
        bool pressOK;
        const char* shownRecord;
        const char* shownUnit;
        std::int64_t recordAfter;
        const char* why;
    } cases[] = {
        {1, 4, "", true, "5", "mm", 4, "records are shown from 1; an untouched OK keeps the record"},
        {2, 0, "3", true, "1", "inch", 2, "the unit comes from the services; OK writes the typed record back"},
        {1, -1, "7", false, "0", "mm", -1, "Cancel writes nothing"},
    };
    for (const auto& c : cases) {
        // Made before the dialog, which looks for the services while it is built and shown, and
        // destroyed after it, since locals go in reverse order.
        FakeAppServices services;
        services.unit = c.unit;
        services.record = c.record;
        GoToRecordDLG dialog;
        QString shownRecord, shownUnit;
        EXPECT_EQ(run(dialog, QString::fromLatin1(c.typed), c.pressOK, &shownRecord, &shownUnit), c.pressOK) << c.why;
        EXPECT_EQ(shownRecord, QString::fromLatin1(c.shownRecord)) << c.why;
        EXPECT_EQ(shownUnit, QString::fromLatin1(c.shownUnit)) << c.why;
        EXPECT_EQ(services.record, c.recordAfter) << c.why;
    }
}

TEST(DialogWithoutDelegate, TakesTheManagersOfTheServicesItWasMadeUnder)
{
    auto services = std::make_unique<FakeAppServices>();
    services->databases = DatabaseManager::GetInstance();
    GoToRecordDLG made;
    EXPECT_EQ(made.databases(), services->databases);
    services.reset();
    EXPECT_EQ(TukAppServices::instance(), nullptr) << "the stand-in removes itself";
    GoToRecordDLG bare;
    EXPECT_EQ(bare.databases(), nullptr) << "without services a dialog still builds, with no managers";
    QString shownRecord, shownUnit;
    // OK with no services skips the write and still answers true.
    EXPECT_TRUE(run(bare, QStringLiteral("3"), true, &shownRecord, &shownUnit));
    EXPECT_EQ(shownRecord, QStringLiteral("0"));
}

} // namespace
