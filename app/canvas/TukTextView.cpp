// The editor's text widget: the storage shown with the canvas's layout and decorations, the ways text changes
// (each turned into one proposal to the controller), the context menu and the drop check; and its mount.
#include "app/canvas/TukTextView.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukUIAlert.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// These units each start a new block in the document, so replaceTextStorage has to handle them
// apart from the text runs.
bool isParagraphBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// Text without an alignment counts as left; the mask drops vertical flags, which a block format
// would otherwise take along.
Qt::Alignment horizontalAlignmentOf(const TukTextAttributes& a)
{
    return a.alignment.value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
}

} // namespace

TukTextView::TukTextView(TukTextViewController* controller, QWidget* parent)
    : QTextEdit(parent)
    , mController(controller)
{
    // The editor keeps its own history (the controller's); Qt's would bypass the working text.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The mount's white shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The canvas's layout: 72-dpi reference, no margin, the same wrapping, so what fits here fits on the canvas.
    document()->setDocumentMargin(0);
    document()->documentLayout()->setPaintDevice(TukTextLayout::referenceDevice());
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    // defaultTextOption returned a copy, so the changed option has to be handed back to take
    // effect.
    document()->setDefaultTextOption(option);
    // The wrap width is the one given by setLayoutWidth, not the widget's own, which
    // placeVertically makes wider by a margin.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // A rebuild empties and refills the document, which moves the cursor several times. The flag
    // keeps those moves from the controller, which would otherwise be asked about a half-filled
    // text.
    const auto selectionMoved = [this] {
        if (!mRebuilding)
            mController->textViewDidChangeSelection();
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, selectionMoved);
}

// This scales the decorations only. The glyphs take their size from the storage, so the controller
// has to supply a storage made for the same zoom.
void TukTextView::setZoomScale(double zoom)
{
    mZoomScale = zoom;
    viewport()->update();
}

void TukTextView::setLayoutWidth(double width)
{
    // The widget takes whole pixels, rounded up, and the document then gets the exact width: 120.3
    // gives 121 and 120.3. The document comes second because setting the widget's wrap width lays
    // the document out with the rounded value.
    mLayoutWidth = std::max(width, 1.0);
    setLineWrapColumnOrWidth(static_cast<int>(std::ceil(mLayoutWidth)));
    document()->setTextWidth(mLayoutWidth);
}

// Rebuilds the document from the attribute runs. Every unit of the storage, breaks included, takes
// one document position, so the controller's ranges and the widget's cursor positions are the same
// numbers.
void TukTextView::replaceTextStorage(const TukAttributedString& text)
{
    // Anchor and position are kept rather than start and end, so a selection made backwards still
    // extends from the same side afterwards.
    const QTextCursor before = textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    mRebuilding = true;
    mStorage = text;
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlockFormat block;
    const int n = text.length();
    if (n > 0)
        block.setAlignment(horizontalAlignmentOf(text.attributesAt(0)));
    else
        block.setAlignment(alignment());
    cursor.setBlockFormat(block);
    // With "ab", a break and "cd" in one style, the run is 0 to 5 but is cut at 2: "ab" goes in,
    // the break at 2 opens a block, and the loop goes on at 3 with "cd".
    for (int i = 0; i < n;) {
        const TukTextAttributes& a = text.attributesAt(i);
        const QTextCharFormat format = TukTextLayout::charFormat(a);
        if (isParagraphBreak(text.characterAt(i))) {
            // The next paragraph takes its alignment from its first unit (the break itself when it is last).
            QTextBlockFormat next;
            next.setAlignment(horizontalAlignmentOf(text.attributesAt(std::min(i + 1, n - 1))));
            cursor.insertBlock(next, format);
            ++i;
            continue;
        }
        // The run has to reach past i, or the loop would never advance.
        int end = text.effectiveRange(i, {i, n - i}).end();
        // insertText would make a block of a break by itself, but with the alignment of the
        // paragraph before it. Cutting the run here sends the break through the branch above,
        // which looks up the next paragraph's own alignment.
        for (int k = i; k < end; ++k)
            if (isParagraphBreak(text.characterAt(k))) {
                end = k;
                break;
            }
        cursor.insertText(text.string().mid(i, end - i), format);
        i = end;
    }
    // After a closing break the last paragraph is empty and has no text to take its height from,
    // so the block itself gets the last unit's format.
    if (n > 0)
        cursor.setBlockCharFormat(TukTextLayout::charFormat(text.attributesAt(n - 1)));
    cursor.endEditBlock();
    // characterCount includes the document's closing paragraph mark: "abc" counts 4, and the last
    // caret position is 3.
    const int last = doc->characterCount() - 1;
    QTextCursor restored(doc);
    restored.setPosition(std::clamp(anchor, 0, last));
    restored.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    mRebuilding = false;
    viewport()->update();
}

// Start is the smaller end whichever way the selection was made; for a caret the length is 0.
TukRange TukTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TukTextView::setSelectedRange(TukRange range)
{
    // Positions outside the document are clamped, since QTextCursor refuses them and would stay
    // where it was.
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(range.location, 0, last));
    cursor.setPosition(std::clamp(range.end(), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// For "ab", a break and "cd", a caret at 1 gives {0, 3} with the break, and a caret at 4 gives {3,
// 2}. A selection that ends exactly at the start of a paragraph takes in that paragraph too.
TukRange TukTextView::paragraphRange() const
{
    const TukRange r = selectedRange();
    const QTextBlock first = document()->findBlock(r.location);
    const QTextBlock last = document()->findBlock(r.end());
    const int start = first.position();
    // A paragraph's range takes its break with it, except the last one's (there is none).
    int end = last.position() + last.length();
    end = std::min(end, document()->characterCount() - 1);
    return {start, end - start};
}

// The one path for the edits handled in this class. shouldChangeText checks the edit, changes the
// controller's working text and returns what was really inserted; textDidChange then rebuilds this
// widget from it. The document is not edited directly, so a refusal leaves nothing to take back.
bool TukTextView::proposeChange(int start, int length, const QString& text)
{
    const std::optional<QString> accepted = mController->shouldChangeText(start, length, text);
    if (!accepted)
        return false;
    mRebuilding = true;
    mController->textDidChange();
    // Raised again because replaceTextStorage lowers it when it finishes. The caret move below
    // stays silent, and the controller hears of the selection once, at the end.
    mRebuilding = true;
    // Counted from the accepted text, not the proposed one: "a", CR, LF, "b" put in at 5 becomes
    // three units, so the caret goes to 8.
    setSelectedRange({start + static_cast<int>(accepted->size()), 0});
    ensureCursorVisible();
    mRebuilding = false;
    mController->textViewDidChangeSelection();
    return true;
}

// At the start of the text Backspace proposes nothing, and neither does Delete at its end.
// Backspace at the start of a later paragraph removes the break before it, which joins the two
// paragraphs.
bool TukTextView::deleteAround(bool forward)
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), QString());
    const int at = cursor.position();
    if (!forward && at > 0)
        return proposeChange(at - 1, 1, QString());
    if (forward && at < document()->characterCount() - 1)
        return proposeChange(at, 1, QString());
    return false;
}

// QTextEdit's undo, redo and cut are not virtual, so these slots hide them. A call through a
// QTextEdit pointer would reach Qt's versions and pass the controller by.
void TukTextView::undo()
{
    mController->undo();
}

void TukTextView::redo()
{
    mController->redo();
}

void TukTextView::cut()
{
    if (!textCursor().hasSelection())
        return;
    // The copy comes before the proposal, since the selection is gone once the storage is rebuilt.
    // If the controller refuses, the text stays and the clipboard still has the copy.
    copy();
    deleteAround(false);
}

void TukTextView::positionLeft()
{
    // The controller's alignmentForPlacement reads 102 as centred, 103 as right and any other
    // value as left.
    mController->applyFontPlacementH(101);
}

void TukTextView::positionHCenter()
{
    mController->applyFontPlacementH(102);
}

void TukTextView::positionRight()
{
    mController->applyFontPlacementH(103);
}

void TukTextView::positionTop()
{
    mController->applyFontPlacementV(201);
}

void TukTextView::positionVCenter()
{
    mController->applyFontPlacementV(202);
}

void TukTextView::positionBottom()
{
    mController->applyFontPlacementV(203);
}

// The edits handled here are turned into proposals before QTextEdit sees the key, because its own
// handling would write straight into the document and leave the working text behind. Other keys,
// such as the arrows, go on to the base class.
void TukTextView::keyPressEvent(QKeyEvent* event)
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    // The shortcuts are matched before the plain keys: on some platforms Shift+Delete means cut
    // and Alt+Backspace undo, and the switch below would take both as simple deletes.
    if (event == QKeySequence::Cut) {
        cut();
        return;
    }
    if (event == QKeySequence::Undo) {
        undo();
        return;
    }
    if (event == QKeySequence::Redo) {
        redo();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        deleteAround(false);
        return;
    case Qt::Key_Delete:
        deleteAround(true);
        return;
    case Qt::Key_Tab:
        // shouldChangeText turns the tab into a space; handling the key here also keeps it from
        // moving the focus.
        proposeChange(start, length, QStringLiteral("\t"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        proposeChange(start, length, QStringLiteral("\n"));
        return;
    default:
        break;
    }
    // Text that comes with Control or Meta belongs to a shortcut, and the isPrint test keeps out
    // control characters such as the one Escape delivers.
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable) {
        proposeChange(start, length, text);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Splits the event in two: the committed text becomes a proposal like typed text, while the
// unfinished composition goes on to QTextEdit, which only displays it.
void TukTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // The composition is drawn black and underlined, whatever the format at the caret.
    QList<QInputMethodEvent::Attribute> attributes = event->attributes();
    if (!event->preeditString().isEmpty()) {
        QTextCharFormat composing;
        composing.setForeground(Qt::black);
        composing.setFontUnderline(true);
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
            static_cast<int>(event->preeditString().size()), composing));
    }
    // The commit goes first, because it rebuilds the document and moves the caret, and the
    // remaining composition has to appear at the new place.
    if (!event->commitString().isEmpty()) {
        const QTextCursor cursor = textCursor();
        proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), event->commitString());
    }
    // The composition still shown (if any) stays the input method's business.
    QInputMethodEvent rest(event->preeditString(), attributes);
    // The rebuilt event has no commit string; passing on the original would insert the committed
    // text a second time.
    QTextEdit::inputMethodEvent(&rest);
    // The base class has accepted only the copy, so the original is accepted by hand.
    event->accept();
}

// QTextEdit asks this both for a drag over the widget and for whether a paste is possible.
bool TukTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source != nullptr && source->hasText();
}

void TukTextView::insertFromMimeData(const QMimeData* source)
{
    // Plain text only: a paste or drop never brings formats of its own.
    if (source == nullptr || !source->hasText())
        return;
    const QTextCursor cursor = textCursor();
    proposeChange(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), source->text());
}

// True means the drop was dealt with, not that text went in: it is also returned after the field
// message and when the controller refuses the change.
bool TukTextView::performDragOperation(const QMimeData* data, const QPoint& at)
{
    if (data == nullptr || !data->hasText())
        return false;
    // One field more is refused from 22 fields on, the same bound as in shouldChangeText, where 1
    // + 22 is over 22. Testing it here leaves the selection where it was.
    const QString text = data->text();
    // A field dragged from the database pane onto a label that is full: said at once, nothing inserted.
    if (text.size() == 1 && AttributedTukString::isFieldIDCharacter(text.at(0)) && mRootGroup != nullptr
        && mRootGroup->countFieldIDRecursive() > 21) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return true;
    }
    // Moves the caret to the drop point and so drops the old selection, which the insertion would
    // otherwise replace.
    setSelectedRange({cursorForPosition(at).position(), 0});
    insertFromMimeData(data);
    return true;
}

void TukTextView::dropEvent(QDropEvent* event)
{
    // Always a copy at the drop point: a move would take the dragged text out behind the change check.
    if (!performDragOperation(event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The enabled states are taken once, while the menu is built. The editor is the menu's parent, so
// the menu goes with it unless it is deleted earlier.
QMenu* TukTextView::makeContextMenu()
{
    auto* menu = new QMenu(QStringLiteral("popupMenu"), this);
    const bool selected = textCursor().hasSelection();
    // The menu is also the context of the connection, so the connections end with the menu.
    const auto add = [](QMenu* into, const char* key, bool enabled, auto slot) {
        QAction* action = into->addAction(TukLocalizedString(key));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, into, slot);
        return action;
    };
    add(menu, "RIGHT_CLICK_MENU_CUT", selected, [this] { cut(); });
    add(menu, "RIGHT_CLICK_MENU_COPY", selected, [this] { copy(); });
    add(menu, "RIGHT_CLICK_MENU_PASTE", TukComFunc::pasteboardHas(kTukPboardTypeString), [this] { paste(); });
    add(menu, "RIGHT_CLICK_MENU_SELECTALL", true, [this] { selectAll(); });
    QMenu* h = menu->addMenu(TukLocalizedString("RIGHT_CLICK_MENU_TEXT_PSITION_H"));
    h->setObjectName(QStringLiteral("popupSubMenue"));
    add(h, "RIGHT_CLICK_MENU_TEXT_PSITION_LEFT", true, [this] { positionLeft(); });
    add(h, "RIGHT_CLICK_MENU_TEXT_PSITION_CENTERLEFT", true, [this] { positionHCenter(); });
    add(h, "RIGHT_CLICK_MENU_TEXT_PSITION_RIGHT", true, [this] { positionRight(); });
    QMenu* v = menu->addMenu(TukLocalizedString("RIGHT_CLICK_MENU_TEXT_PSITION_V"));
    v->setObjectName(QStringLiteral("popupSubMenue"));
    add(v, "RIGHT_CLICK_MENU_TEXT_PSITION_TOP", true, [this] { positionTop(); });
    add(v, "RIGHT_CLICK_MENU_TEXT_PSITION_CENTER", true, [this] { positionVCenter(); });
    add(v, "RIGHT_CLICK_MENU_TEXT_PSITION_BOTTOM", true, [this] { positionBottom(); });
    return menu;
}

void TukTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes; otherwise each right
    // click would leave one behind until the editor goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TukTextView::paintEvent(QPaintEvent* event)
{
    // The text system draws the glyphs; the decorations are the canvas's own, on the same lines, so the editor
    // looks as the object will: shadow and reversed ground below the text, frames and lines above it.
    const QRectF area(0, -verticalScrollBar()->value(), mLayoutWidth, std::max<double>(height(), 1.0));
    {
        // The block ends this painter before QTextEdit opens its own on the viewport, as a widget
        // can have only one active painter at a time.
        QPainter painter(viewport());
        AttributedDraw::drawCharFramesRect(mStorage, painter, area, false, false, false, false, false, true, 0, 0,
            mZoomScale);
        AttributedDraw::drawCharFramesRect(mStorage, painter, area, true, false, false, false, false, false, 0, 0,
            mZoomScale);
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    AttributedDraw::drawCharFramesRect(mStorage, painter, area, false, false, true, true, true, false, 0, 0,
        mZoomScale);
}

MountTextView::MountTextView(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::IBeamCursor);
}

void MountTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen is centred on its path. Moved in by half a pixel, the frame of a 100-pixel
    // mount runs from 0.5 to 99.5 and covers the outermost pixels instead of being half cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// An ignored press would travel on to the parent widget, which is the host given to show.
void MountTextView::mousePressEvent(QMouseEvent* event)
{
    // Neither the canvas nor the end of the edit: the margin belongs to the editor.
    event->accept();
}
