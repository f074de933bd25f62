// RecordSelectDLG: lists the records of a CSV or text file, read in the chosen encoding, so that the user picks
// the ones to print; Print runs the print dialog and starts a print of those records.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <memory>

struct TextRecords;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class RecordSelectDLG : public SubDialogBase {
    Q_OBJECT

public:
    RecordSelectDLG();
    ~RecordSelectDLG() override;

    // True when a print was started. Not run when the file gives nothing to choose from (it does not read, holds no
    // record, or is larger than a text file may be): the message is shown and it answers false at once.
    bool show(const QString& path);
    bool show() override { return show(mImportDBPath_); }
    void setControlString() override;
    void initControls() override;
    // Reads the file in the encoding (in: 0 detect, 1 UTF-8, 3 the interface language's code page; out: the
    // encoding used) and lists its records. A read the user cancelled lists nothing and ends the dialog.
    void makeRecordList(unsigned int* code);

    QStringList records() const;
    QString mImportDBPath() const { return mImportDBPath_; }
    void setMImportDBPath(const QString& path) { mImportDBPath_ = path; }
    int mTextEncode() const { return mTextEncode_; }
    void setMTextEncode(int tag) { mTextEncode_ = tag; }

public slots:
    void requestEncodePopup();
    void requestAllSelectButton();
    // Runs the print dialog; after its OK posts the print of the selected records and ends the dialog.
    void ok() override;

protected:
    void buildUi() override;

private:
    void updateOkButton();

    QLabel* messageText = nullptr;
    QLabel* splitNote = nullptr;    // how a text file is split into records
    QLabel* recordListTitle = nullptr;
    QListWidget* recordList = nullptr;
    QPushButton* allSelectButton = nullptr;
    QLabel* encodeTitle = nullptr;
    QComboBox* encodePopup = nullptr;
    std::unique_ptr<TextRecords> mRecordText; // the text read, which mRecordArray's records refer to uncopied
    QList<QByteArray> mRecordArray; // UTF-8: half the memory of the text a record of 60 MB would take
    int mTextEncode_ = 0;
    bool mReadCancelled = false;
    // Before the dialog runs: the file gave nothing to choose from, and why.
    enum class Refusal { None, Unread, TooLarge };
    Refusal mRefused = Refusal::None;
    QString mRefusal; // the reason the message of an unread file gives
    QString mImportDBPath_;
};
