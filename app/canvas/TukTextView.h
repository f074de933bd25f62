// TukTextView: the in-place editor's text widget. It shows the editor's storage (the working text at the zoom)
// laid out as the canvas lays it out, draws the decorations the text system does not, and proposes every change
// of its text (typing, Backspace and Delete, cut, paste, drop, input-method commit) to the controller first.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QTextEdit>

class TukTextViewController;
class TUKRootGroupObjectView;

class TukTextView : public QTextEdit {
    Q_OBJECT

public:
    TukTextView(TukTextViewController* controller, QWidget* parent);

    TukTextViewController* controller() const { return mController; }
    TUKRootGroupObjectView* rootGroup() const { return mRootGroup; }
    void setRootGroup(TUKRootGroupObjectView* root) { mRootGroup = root; }
    double zoomScale() const { return mZoomScale; }
    void setZoomScale(double zoom);
    // Lines wrap at this width (the object's text area), as they do on the canvas.
    void setLayoutWidth(double width);
    double layoutWidth() const { return mLayoutWidth; }

    // The storage: the text as shown (zoomed, fields restyled, perhaps shrunk to fit).
    const TukAttributedString& storage() const { return mStorage; }
    // Replaces the whole storage, keeping the selection (clipped to the new text).
    void replaceTextStorage(const TukAttributedString& text);
    TukRange selectedRange() const;
    void setSelectedRange(TukRange range);
    // The selection widened to whole paragraphs.
    TukRange paragraphRange() const;

    // Replaces the units [start, start + length) by text once the controller agrees; false when refused.
    bool proposeChange(int start, int length, const QString& text);
    // Paste and drop: plain text only, proposed over the selection.
    void insertFromMimeData(const QMimeData* source) override;
    // A drop at the point (viewport coordinates); false when it holds no text.
    bool performDragOperation(const QMimeData* data, const QPoint& at);
    // The context menu of the editor (built anew each time).
    QMenu* makeContextMenu();

public slots:
    // Reached through the Edit menu while the editor has the focus: the editor's own history and change check.
    void undo();
    void redo();
    void cut();
    void positionLeft();
    void positionHCenter();
    void positionRight();
    void positionTop();
    void positionVCenter();
    void positionBottom();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The selection, or the unit before (Backspace) or after (Delete) the caret.
    bool deleteAround(bool forward);

    TukTextViewController* mController;
    TUKRootGroupObjectView* mRootGroup = nullptr;
    double mZoomScale = 1.0;
    double mLayoutWidth = 0;
    TukAttributedString mStorage;
    bool mRebuilding = false;
};

// MountTextView: the white, framed ground under the text widget. Clicks on its margin stay with the editor.
class MountTextView : public QWidget {
public:
    explicit MountTextView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
