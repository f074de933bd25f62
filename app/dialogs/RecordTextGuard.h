// The guard of record values and field names, shared by the database pane, the records form and the field-name
// dialog: a limit in UTF-16 units, optionally no merge-field characters, and a line break cuts the text.
#pragma once

#include <QValidator>

class QLineEdit;

class RecordTextGuard : public QValidator {
    Q_OBJECT

public:
    static constexpr int kCellLimit = 80;      // characters of a record value
    static constexpr int kFieldNameLimit = 32; // characters of a field name

    RecordTextGuard(int maxLength, bool refuseFieldCharacters, QObject* parent = nullptr);

    // A typed or pasted change past the limit, or one that brings in a merge-field character, is refused: the
    // entry field puts the old text back with the caret where the refused input began.
    State validate(QString& input, int& pos) const override;

    // Guards an entry field (owned by it): the checks above, and a typed or pasted text with a line break is
    // cut at the first one. A text set by the program is shown as it is.
    static RecordTextGuard* install(QLineEdit* edit, int maxLength, bool refuseFieldCharacters);

    // True when the text holds a merge-field character (U+F0A0 to U+F0B6).
    static bool fieldStringGuard(const QString& text);
    // Index of the first line break (LF, VT, FF, CR, NEL, LS, PS); -1 when there is none.
    static qsizetype lineBreakIndex(const QString& text);

private:
    int mMaxLength;
    bool mRefuseFieldCharacters;
};
