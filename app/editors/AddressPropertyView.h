// The return-address page: the named return addresses (new, rename, delete on a copy of the stored list), the
// chosen address's text in the multi-font entry, and its font, style, size and horizontal placement. The copy
// replaces the stored list only when the host commits it.
#pragma once

#include "app/canvas/text/TukAttributedString.h"
#include "app/editors/PropertyPage.h"
#include "app/editors/TukMultiFontTextView.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppSettingManager;
class QComboBox;
class QLabel;
class QPushButton;
class TukAddressComboBox;
class TukComboBox;

// The host of the page: told whether its OK may be enabled.
class AddressPropertyDelegate {
public:
    virtual ~AddressPropertyDelegate() = default;
    virtual void okButtonAddressEnabled(bool enabled) = 0;
};

class AddressPropertyView : public PropertyPage, public MultiFontCallBackDelegate {
    Q_OBJECT

public:
    static constexpr int kMixed = 0xFFFF;
    static constexpr int kMaxNameLength = 32;

    // One entry of the page's list: a name and, when it converts, its text.
    struct Entry {
        QString name;
        std::optional<TukAttributedString> attr;
    };

    explicit AddressPropertyView(QWidget* parent = nullptr);

    // Before initControls.
    void setMDelegate(AddressPropertyDelegate* delegate) { mDelegate = delegate; }
    void setMDefaultMode(bool defaultMode) { mDefaultMode = defaultMode; }
    void setMAddressNoneErr(bool warn) { mAddressNoneErr = warn; }

    void setControlString() override;
    void initControls() override;
    // No identifiers: the user's defaults.
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind = 0) override;
    void setFactoryValue(int kind = 0) override;
    void setDefaultProperty(int kind = 0) override;

    // Commits a name being typed and replaces the stored list by the page's, writing it to its file; false
    // (after an alert) when the name is taken, and the host stays open.
    bool saveAddressAndText();

    // Read by the hosts' OK. mSelAddress: none means "leave the name alone".
    std::optional<QString> mSelAddress() const { return mSelAddressValue; }
    // The user chose a name (picked, created, renamed or deleted one) since the values were shown.
    bool addressChosen() const { return mAddressChosen; }
    // The text or its format was changed, or a name chosen: only then does the text go to the object.
    bool textTouched() const { return mTextTouched || mAddressChosen || addressTextView->mUnsaved(); }
    // The entry's text; none when it is empty.
    std::optional<TukAttributedString> getAttributedString();
    QString mFontName() const { return mFontNameValue; }
    QString mFontFamilyName() const { return mFontFamilyNameValue; }
    int mFontStyle() const { return mFontStyleValue; }
    unsigned short mFontSize() const { return mFontSizeValue; }
    int mFontPlaceH() const { return mFontPlaceHValue; }
    int mFontPlaceV() const { return mFontPlaceVValue; }
    bool mMultipleObjects() const { return mMultipleObjectsValue; }
    const QList<Entry>& addressArray() const { return mAddressArray; }
    qint64 selectionIndex() const { return mSelectionIndex; }
    TukMultiFontTextView* textView() const { return addressTextView; }

    void changeFontMenu(const std::optional<TukFont>& font, int fontSize, int placeH) override;

public slots:
    void requestNewButton();
    void requestEditNameButton();
    void requestDeleteButton();
    void requestFont(int index);
    void requestStyle(int index);
    void requestSize();
    void requestPlaceHPopup(int index);
    void comboBoxSelectionDidChange(int index);

private:
    AppSettingManager* settings() const;
    void createAddressArray();
    void reloadNameList();
    void makeStyleMenu(const TukFont& font);
    void enableDisable();
    void setOKButtonEnabled();
    void setEntryEnabled(bool enabled);
    bool entryEditable() const;
    void comboBoxSelection();
    void setNameListEditable(bool editable);
    void changeAddressTextDict();
    void replaceAddressText();
    bool saveAddress();
    bool addAddress(const QString& name);
    bool replaceAddress(const QString& name);
    bool nameTaken(const QString& name, qint64 except) const;
    void selectAddressComboBox();
    void loadDefaults(bool user);
    void selectFontItem();
    int selectedStyle() const;
    void applyToEntry(const QString& fontName, int fontStyle, double size);
    void addressDidChange(const QString& text);
    void addressDidEndEditing();
    void fontSizeDidChange(const QString& text);
    void textDidChange();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AddressPropertyDelegate* mDelegate = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* editNameButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QLabel* addressTitle = nullptr;
    TukAddressComboBox* addressComboBox = nullptr;
    QLabel* addressTextTitle = nullptr;
    TukMultiFontTextView* addressTextView = nullptr;
    QLabel* fontTitle = nullptr;
    QComboBox* fontPopup = nullptr;
    QLabel* styleTitle = nullptr;
    QComboBox* stylePopup = nullptr;
    QLabel* sizeTitle = nullptr;
    TukComboBox* sizeComboBox = nullptr;
    QLabel* placeHTitle = nullptr;
    QComboBox* placeHPopup = nullptr;

    bool ignorComboChange = false;
    bool renameAddress = false;
    bool mEditting = false;
    bool mAddressNoneErr = false;
    bool mFontInfoNoChange = false;
    bool mAddressChosen = false;
    bool mTextTouched = false;
    qint64 renameIndex = -1;
    qint64 mSelectionIndex = -1;
    QList<Entry> mAddressArray;
    QList<TukFont> mNSFontArray;
    QStringList mStyleArray;
    QStringList mStyleStrArray;
    std::optional<QString> mSelAddressValue;
    std::optional<TukAttributedString> mString;
    QString mFontFamilyNameValue;
    QString mFontNameValue;
    int mFontStyleValue = 0;
    unsigned short mFontSizeValue = 12;
    int mFontPlaceHValue = 101;
    int mFontPlaceVValue = 201;
    bool mDefaultMode = false;
    bool mMultipleObjectsValue = false;
    QString oldString;
};
