// The pane reads the document directly and changes it in two places only: the default text (undoable) and the
// stacking order after a drag. Everything else goes to the canvas and the shell as notifications.
#include "app/panes/SidePane.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/UnitConvert.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKUndoManager.h"
#include "core/base/ObjectType.h"
#include "core/label/CommonProperty.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/Label.h"
#include "core/label/LabelObject.h"
#include "core/label/RootLabelObject.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Shows the label's top-level objects as a list, front-most first, and keeps it in step with the
// canvas through notifications. The document is the source: makeSideViewTable rebuilds the rows
// from its object vector, and each row of a known kind carries the object's id and type. A user's
// click posts the id, while selections coming from the canvas light rows with mUserSelection off,
// so that they are not posted back. Drops reorder the vector first and rebuild afterwards. Since
// the vector runs back to front, rows and indices are mirrored, which the drop code has to
// convert.
constexpr int kIdRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// A row drag carries the dragged row's number as text.
constexpr char kRowDragType[] = "application/x-varnetta-typeArray";

// Gives the label's own vector, back-most object first, not a copy: acceptDrop reorders the label
// through this pointer. Null when there is no label or no root, so callers test it before use.
std::vector<LabelObject*>* topLevelObjects()
{
    Label* label = TukLabelDocument::currentLabel();
    RootLabelObject* root = label != nullptr ? label->getRootLabelObjectRef() : nullptr;
    return root != nullptr ? root->getObjectsRef() : nullptr;
}

// Copies the raw bytes of the id, so ids can travel in item data and notifications and be compared
// as byte arrays. changeDefautText turns them back and relies on the length being exactly that of
// the struct.
QByteArray idBytes(const tagTUKObjectID& id)
{
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
}

// For an object type the list does not know, all three pointers are null; makeSideViewTable tests
// key before it uses the icon.
struct ListKindRow {
    const char* icon;
    const char* key;
    const char* shape; // the drawn shape's kind, or null
};

// Chooses the icon and the text keys by object type. The cast to IllustLabelObject rests on the
// type just matched; shape 2 gives the rectangle, 3 the ellipse, and every other value falls
// through to the line.
ListKindRow listKindRow(LabelObject* object)
{
    switch (object->getType()) {
    case OBJECTTYPE_TEXT: return {"textObj", TUK_KEY("LIST_OBJECT_TEXT"), nullptr};
    case OBJECTTYPE_PICTURE: return {"pictureObj", TUK_KEY("LIST_OBJECT_PICTURE"), nullptr};
    case OBJECTTYPE_BARCODE: return {"barcodeObj", TUK_KEY("LIST_OBJECT_BARCODE"), nullptr};
    case OBJECTTYPE_ILLUST: {
        const int shape = static_cast<IllustLabelObject*>(object)->getIllustType();
        if (shape == 2)
            return {"Square", TUK_KEY("LIST_OBJECT_ILLUST"), TUK_KEY("LIST_OBJECT_ILLUST_RECT")};
        if (shape == 3)
            return {"Ellipse", TUK_KEY("LIST_OBJECT_ILLUST"), TUK_KEY("LIST_OBJECT_ILLUST_CIRCLE")};
        return {"Line", TUK_KEY("LIST_OBJECT_ILLUST"), TUK_KEY("LIST_OBJECT_ILLUST_LINE")};
    }
    case OBJECTTYPE_FRAME: return {"decoFrameObj", TUK_KEY("LIST_OBJECT_DECOFRAME"), nullptr};
    case OBJECTTYPE_DATETIME: return {"dateTimeObj", TUK_KEY("LIST_OBJECT_DATETIME"), nullptr};
    case OBJECTTYPE_ADDRESS: return {"addressObj", TUK_KEY("LIST_OBJECT_ADDRESS"), nullptr};
    case OBJECTTYPE_GROUP: return {"groupObj", TUK_KEY("LIST_OBJECT_GROUP"), nullptr};
    default: return {nullptr, nullptr, nullptr};
    }
}

QPixmap drawKindIcon(const char* name, bool mark)
{
    QPixmap pixmap(24, 24);
    // A new QPixmap has undefined content, so it is cleared before the icon is painted over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QString path = TukBundle::mainBundle().resourcePath(QStringLiteral("icons/toolbar/%1.svg").arg(QString::fromLatin1(name)));
    QIcon(path).paint(&painter, pixmap.rect());
    if (mark) {
        // The default text's mark: a small filled dot in the lower right corner.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor(220, 40, 40));
        // The dot spans 14 to 23 and half of the 1.5 pen adds 0.75, so its edge ends at 23.75,
        // just inside the 24 pixel icon.
        painter.drawEllipse(QRectF(14, 14, 9, 9));
    }
    return pixmap;
}

// The object's top-left corner as the user sees it, in the display unit.
QString positionText(LabelObject* object)
{
    const CommonProperty* p = object->getProperty();
    const TukLabelDocument* document = TukLabelDocument::current();
    const tagTUKMargin margin = document != nullptr ? document->getLabelMarginSizeDidOrient(0.24f) : tagTUKMargin{};
    const float x = p != nullptr ? p->getPositionX(1.0f) : 0.0f;
    const float y = p != nullptr ? p->getPositionY(1.0f) : 0.0f;
    // Works in whole tenths of a pixel, and the margin is cut to tenths before it is added: x
    // 10.25 with a left margin of 5.67 gives 102.5 + 56, cut to 158.
    const int x10 = static_cast<int>(x * 10 + static_cast<int>(margin.left * 10));
    const int y10 = static_cast<int>(y * 10 + static_cast<int>(margin.top * 10));
    const TukAppServices* app = TukAppServices::instance();
    // Cuts digits instead of rounding, then swaps in the localized decimal sign: 12.39 with one
    // decimal shows as 12.3, and 1.259 with two as 1.25.
    const auto value = [](double v, int decimals) {
        const double scale = decimals == 1 ? 10.0 : 100.0;
        QString text = QString::number(std::trunc(v * scale) / scale, 'f', decimals);
        return text.replace(u'.', TukLocalizedString("STR_PRIOD"));
    };
    // Without the application services the unit cannot be asked for, so the text falls back to
    // millimetres.
    if (app == nullptr || app->mUnit() == 1)
        return QStringLiteral("%1%2mm %3%4mm")
            .arg(TukLocalizedString("TOOLTIP_X"), value(pixel2mm(x10, 72) / 100.0, 1), TukLocalizedString("TOOLTIP_Y"),
                value(pixel2mm(y10, 72) / 100.0, 1));
    // The inch path goes through millimetres: mm2inch gets whole tenths of a millimetre, so
    // anything finer is lost before the conversion, and its result is divided by 100 for display.
    const int a = mm2inch(static_cast<int>(pixel2mm(x10, 72) / 100.0 * 10));
    const int b = mm2inch(static_cast<int>(pixel2mm(y10, 72) / 100.0 * 10));
    return QStringLiteral("%1%2inch %3%4inch")
        .arg(TukLocalizedString("TOOLTIP_X"), value(a / 100.0, 2), TukLocalizedString("TOOLTIP_Y"), value(b / 100.0, 2));
}

} // namespace

SidePaneView::SidePaneView(SidePane* pane)
    : QListWidget(pane)
    , mPane(pane)
{
    setObjectName(QStringLiteral("sideView"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setIconSize(QSize(24, 24));
}

// Returns a gap between rows, from 0 to count(), not a row. The upper half of row 2 gives 2, its
// lower half 3, and the empty space below the rows gives count(), which means after the last one.
int SidePaneView::dropRow(QDropEvent* event) const
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return count();
    const QRect rect = visualRect(index);
    return at.y() < rect.center().y() ? index.row() : index.row() + 1;
}

// Returns -1 unless the drag started in this very view and its data parses to an existing row. The
// range is tested again at each call because the list may have been rebuilt with fewer rows while
// the drag was under way.
int SidePaneView::draggedRow(const QDropEvent* event) const
{
    const QMimeData* data = event->mimeData();
    if (event->source() != this || data == nullptr || !data->hasFormat(QString::fromLatin1(kRowDragType)))
        return -1;
    bool ok = false;
    const int row = data->data(QString::fromLatin1(kRowDragType)).toInt(&ok);
    return ok && row >= 0 && row < count() ? row : -1;
}

void SidePaneView::startDrag(Qt::DropActions)
{
    // Offered as a copy only: the drop rebuilds the rows and lights the moved one, and a move would have the
    // view take the lit row out afterwards as the drag's source.
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRowDragType), QByteArray::number(row));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect rect = visualItemRect(item(row));
    drag->setPixmap(viewport()->grab(rect));
    drag->setHotSpot(QPoint(rect.width() / 2, rect.height() / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void SidePaneView::dragEnterEvent(QDragEnterEvent* event)
{
    // Tests just the origin of the drag; whether the position makes sense is decided in
    // dragMoveEvent, as it changes with the pointer.
    if (draggedRow(event) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidePaneView::dragMoveEvent(QDragMoveEvent* event)
{
    // draggedRow's -1 for a foreign drag needs no test here, since validateDrop refuses negative
    // source rows.
    if (mPane->validateDrop(draggedRow(event), dropRow(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The base handler is deliberately not called: the list must not move its items itself, because
// acceptDrop changes the document and rebuilds all rows from it. The copy action is set again so
// that the drag does not end as a move.
void SidePaneView::dropEvent(QDropEvent* event)
{
    // Only a drag of our own rows, whose source row is still one of the list's.
    const int source = draggedRow(event);
    if (source < 0) {
        event->ignore();
        return;
    }
    mPane->acceptDrop(source, dropRow(event));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Builds the context menu for a row and leaves showing and deleting it to the caller. Returns null
// for a row without an id, which covers rows out of range and objects of an unknown kind.
QMenu* SidePaneView::menuForRow(int row)
{
    const QByteArray id = mPane->objectIDAtRow(row);
    if (id.isEmpty())
        return nullptr;
    setCurrentRow(row);
    // Posted explicitly because setCurrentRow raises no selection signal when the row is already
    // lit. The layer commands below carry just an order number and no id, so the object has to be
    // selected first.
    TukNotificationCenter::post(kObjectSelectionNotification, QVariantList{id});
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupMenu"));
    QMenu* layer = menu->addMenu(TukLocalizedString("RIGHT_CLICK_MENU_LAYER"));
    layer->setObjectName(QStringLiteral("popupSubMenu"));
    // Row 0 is the front-most object and the last row the back-most. With a single object both
    // flags are true and all four layer commands are disabled.
    const bool front = row == 0;
    const bool back = row == mPane->objectCount() - 1;
    const struct {
        const char* key;
        int order;
        bool enabled;
    } orders[] = {
        {TUK_KEY("RIGHT_CLICK_MENU_LAYER_FRONT"), 1, !front},
        {TUK_KEY("RIGHT_CLICK_MENU_LAYER_BACK"), 2, !back},
        {TUK_KEY("RIGHT_CLICK_MENU_LAYER_FOREFRONT"), 3, !front},
        {TUK_KEY("RIGHT_CLICK_MENU_LAYER_BACKEND"), 4, !back},
    };
    for (const auto& o : orders) {
        QAction* action = layer->addAction(TukBundle::mainBundle().localizedString(QString::fromLatin1(o.key)));
        action->setEnabled(o.enabled);
        const int order = o.order;
        connect(action, &QAction::triggered, this, [order] {
            // The order request goes out before the list refresh, because the refresh reads the
            // stacking from the document.
            TukNotificationCenter::post(kObjectOrderPositionNotification, QVariant(), QVariantMap{{TukNoteKey::order, order}});
            TukNotificationCenter::post(kHuxUpdateSideViewNotification, order);
        });
    }
    connect(menu->addAction(TukLocalizedString("RIGHT_CLICK_MENU_PROPATY")), &QAction::triggered, this,
        [id] { TukNotificationCenter::post(kHuxShowPropertyNotification, QVariantList{id}); });
    if (item(row)->data(kKindRole).toInt() == OBJECTTYPE_TEXT) {
        QAction* text = menu->addAction(TukLocalizedString("RIGHT_CLICK_MENU_DEFAULTTEXT"));
        text->setEnabled(id != mPane->defaultTextID());
        connect(text, &QAction::triggered, this, [this, id] { mPane->changeDefautText(id); });
    }
    return menu;
}

void SidePaneView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    if (QMenu* menu = menuForRow(index.row())) {
        menu->exec(event->globalPos());
        // The menu is a child of the view, so without this each right click would leave one behind
        // until the view is destroyed.
        menu->deleteLater();
    }
}

void SidePaneView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        TukNotificationCenter::post(kObjectEditNotification, QVariant(), QVariantMap{{TukNoteKey::edit, 7}});
        return;
    }
    QListWidget::keyReleaseEvent(event);
}

// Posts an edit command unless the canvas is editing text. With needsSelection set, a missing
// canvas or an empty canvas selection also stops it; paste passes false and so goes out in both
// cases.
void SidePaneView::postEdit(int edit, bool needsSelection)
{
    const TukAppServices* app = TukAppServices::instance();
    const TUKLabelViewController* canvas = app != nullptr ? app->mLabelViewController() : nullptr;
    if (canvas != nullptr && canvas->isEditTextActived())
        return;
    if (needsSelection && (canvas == nullptr || canvas->selectedObjectUUID().isEmpty()))
        return;
    TukNotificationCenter::post(kObjectEditNotification, QVariant(), QVariantMap{{TukNoteKey::edit, edit}});
}

void SidePaneView::cut()
{
    postEdit(3, true);
}

void SidePaneView::copy()
{
    postEdit(4, true);
}

void SidePaneView::paste()
{
    postEdit(5, false);
}

SidePane::SidePane(QWidget* parent)
    : PaneBase(parent)
{
    setObjectName(QStringLiteral("SidePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    mSideView = new SidePaneView(this);
    column->addWidget(mTitle);
    column->addWidget(mSideView, 1);

    connect(mSideView, &QListWidget::itemSelectionChanged, this, [this] {
        // Changes made by code run with the flag off and end here. Otherwise an update that came
        // from the canvas would be sent out again as if the user had clicked.
        if (!mUserSelection)
            return;
        const QList<QListWidgetItem*> selected = mSideView->selectedItems();
        if (selected.isEmpty())
            TukNotificationCenter::post(kSelectDidCancelNotification);
        else
            TukNotificationCenter::post(kObjectSelectionNotification, QVariantList{selected.first()->data(kIdRole).toByteArray()});
    });
    connect(mSideView, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { doubleAction(mSideView->row(item)); });
    // Called here and not in the base constructor: the widgets exist by now, and the virtual
    // setControlString reaches this class's version.
    awakeFromNib();
    observe();
}

SidePane::~SidePane()
{
    TukNotificationCenter::defaultCenter().removeObserver(this);
    // The registered undo steps capture this pane, so they are removed before it goes; an undo run
    // later would otherwise call into a destroyed object.
    if (TukAppServices* app = TukAppServices::instance())
        if (app->undoStack() != nullptr)
            TUKUndoManager::forStack(app->undoStack())->removeAllActionsWithTarget(this);
}

void SidePane::observe()
{
    TukNotificationCenter& center = TukNotificationCenter::defaultCenter();
    center.addObserver(this, kObjectViewDidCreateNotification, [this](const TukNotification&) {
        // The default text is settled before the rebuild because the rows show its mark.
        // serchSetDefaultText can return without rebuilding anything, so the explicit rebuild is
        // still needed.
        serchSetDefaultText();
        makeSideViewTable();
        selectRow(0);
    });
    center.addObserver(this, kObjectViewDidDeleteNotification, [this](const TukNotification&) {
        serchSetDefaultText();
        makeSideViewTable();
        mSideView->clearSelection();
    });
    center.addObserver(this, kObjectViewDidSelectedNotification, [this](const TukNotification& n) {
        const QVariantList ids = n.object.toList();
        // An empty list is handled here because selectRows reads the last id and needs at least
        // one.
        if (ids.isEmpty()) {
            mUserSelection = false;
            mSideView->clearSelection();
            mUserSelection = true;
            return;
        }
        selectRows(ids);
    });
    center.addObserver(this, kHuxUpdateSideViewNotification, [this](const TukNotification& n) {
        makeSideViewTable();
        const QByteArray id = n.userInfo.value(QString::fromLatin1(TukNoteKey::objectID)).toByteArray();
        // The id is optional: without one, as when the layer menu posts this, the rows are rebuilt
        // and the lit rows stay as makeSideViewTable left them.
        for (int row = 0; !id.isEmpty() && row < mSideView->count(); ++row)
            if (objectIDAtRow(row) == id)
                selectRow(row);
    });
}

void SidePane::setControlString()
{
    PaneBase::setControlString();
    mTitle->setText(mNSBundle->localizedString(QStringLiteral("STR_MANAGE_OBJECT")));
}

void SidePane::initControls()
{
    PaneBase::initControls();
    mUserSelection = true;
    makeSideViewTable();
}

void SidePane::terminate()
{
    mSideView->clear();
    TukNotificationCenter::defaultCenter().removeObserver(this);
}

// Counts in the document rather than in the list, and gives 0 without a label.
int SidePane::objectCount() const
{
    const std::vector<LabelObject*>* objects = topLevelObjects();
    return objects != nullptr ? static_cast<int>(objects->size()) : 0;
}

// An empty result stands for a row out of range as well as for an object of an unknown kind, so
// callers need just one test.
QByteArray SidePane::objectIDAtRow(int row) const
{
    if (row < 0 || row >= mSideView->count())
        return QByteArray();
    return mSideView->item(row)->data(kIdRole).toByteArray();
}

QByteArray SidePane::defaultTextID() const
{
    const Label* label = TukLabelDocument::currentLabel();
    return label != nullptr ? idBytes(label->getDefaultTextID()) : QByteArray();
}

const QIcon& SidePane::kindIcon(const char* name, bool mark)
{
    // Drawn from its SVG once per kind: a list rebuild must not read files.
    const QByteArray key = QByteArray(name) + (mark ? "+" : "");
    auto found = mIcons.find(key);
    if (found == mIcons.end())
        found = mIcons.insert(key, QIcon(drawKindIcon(name, mark)));
    return *found;
}

// Rebuilds all rows from the document. The previous flag value is put back at the end, not simply
// set to true, so a call made while selection messages are off leaves them off.
void SidePane::makeSideViewTable()
{
    const bool user = mUserSelection;
    mUserSelection = false;
    // A rebuild changes rows, not the canvas's selection: the objects selected there stay highlighted. The canvas
    // says which: a label opened in place of the one shown has the same objects again, none of them selected.
    QVariantList kept;
    const TukAppServices* app = TukAppServices::instance();
    if (const TUKLabelViewController* canvas = app != nullptr ? app->mLabelViewController() : nullptr) {
        for (const QByteArray& id : canvas->selectedObjectUUID())
            kept.append(id);
    } else {
        for (const QListWidgetItem* item : mSideView->selectedItems())
            kept.append(item->data(kIdRole));
    }
    mSideView->clear();
    const std::vector<LabelObject*>* objects = topLevelObjects();
    const QByteArray defaultID = defaultTextID();
    const int n = objects != nullptr ? static_cast<int>(objects->size()) : 0;
    for (int i = 0; i < n; ++i) {
        // Reverses the vector so that the front-most object comes first: with three objects, row 0
        // shows index 2 and row 2 shows index 0.
        LabelObject* object = (*objects)[static_cast<size_t>(n - 1 - i)];
        const ListKindRow kind = listKindRow(object);
        auto* item = new QListWidgetItem;
        if (kind.key != nullptr) {
            const QByteArray id = idBytes(object->getObjectID());
            const bool mark = object->getType() == OBJECTTYPE_TEXT && id == defaultID;
            QString name = TukBundle::mainBundle().localizedString(QString::fromLatin1(kind.key));
            if (mark)
                name += QStringLiteral("(%1)").arg(TukLocalizedString("STR_DEFAULTTEXT"));
            if (kind.shape != nullptr)
                name += QStringLiteral("(%1)").arg(TukBundle::mainBundle().localizedString(QString::fromLatin1(kind.shape)));
            // The sequence counts from zero within each object type, while the user sees numbers
            // from 1.
            const int number = static_cast<int>(object->getPerObjectTypeSequence()) + 1;
            item->setText(name + QString::number(number));
            item->setIcon(kindIcon(kind.icon, mark));
            // The first arg call fills %1 to %3 together, and each later one takes the lowest
            // marker left: %4 the object's number, %5 its caption, %6 the place in the list
            // counted from the front, %7 and %8 the position.
            item->setToolTip(QStringLiteral("%1 : %2\n%3 : %4\n%5 : %6\n%7 : %8")
                                 .arg(TukLocalizedString("TOOLTIP_OBJECTNAME"), name, TukLocalizedString("TOOLTIP_OBJECTID"))
                                 .arg(number)
                                 .arg(TukLocalizedString("TOOLTIP_OBJECTNUM"))
                                 .arg(i + 1)
                                 .arg(TukLocalizedString("TOOLTIP_OBJECTPLACE"), positionText(object)));
            item->setData(kIdRole, id);
            item->setData(kKindRole, object->getType());
        }
        // An object of an unknown kind still gets a row, though a blank one without an id. Leaving
        // it out would shift the rows against the vector, and acceptDrop would then move the wrong
        // object.
        mSideView->addItem(item);
    }
    for (int row = 0; row < mSideView->count(); ++row)
        if (kept.contains(QVariant(objectIDAtRow(row))))
            mSideView->selectionModel()->select(mSideView->model()->index(row, 0), QItemSelectionModel::Select);
    mUserSelection = user;
}

// Lights the rows for the canvas's selection without posting it back. The list of ids must not be
// empty.
void SidePane::selectRows(const QVariantList& ids)
{
    // Every selected object is highlighted; the last one named is the current row, scrolled into view.
    mUserSelection = false;
    mSideView->clearSelection();
    const QByteArray last = ids.last().toByteArray();
    for (int row = 0; row < mSideView->count(); ++row) {
        const QByteArray id = objectIDAtRow(row);
        if (id == last)
            mSideView->setCurrentRow(row, QItemSelectionModel::Select);
        // The list takes one row at a time from the user; the canvas's selection may light several.
        if (ids.contains(QVariant(id)))
            mSideView->selectionModel()->select(mSideView->model()->index(row, 0), QItemSelectionModel::Select);
    }
    // clearSelection leaves the current row in place, so if the last id has no row here, the
    // current item is an old one; the test for being selected keeps the list from scrolling to it.
    if (QListWidgetItem* current = mSideView->currentItem(); current != nullptr && current->isSelected())
        mSideView->scrollToItem(current);
    mUserSelection = true;
}

void SidePane::selectRow(int row)
{
    mUserSelection = false;
    mSideView->setCurrentRow(row);
    // The item is null for a row outside the list, for instance row 0 of an empty one.
    if (QListWidgetItem* item = mSideView->item(row))
        mSideView->scrollToItem(item);
    mUserSelection = true;
}

// Makes the text with this id the default and rebuilds the rows to move the mark. An id of the
// wrong length is ignored, including the empty one that defaultTextID gives without a label.
void SidePane::changeDefautText(const QByteArray& id)
{
    Label* label = TukLabelDocument::currentLabel();
    if (label == nullptr || id.size() != static_cast<qsizetype>(sizeof(tagTUKObjectID)))
        return;
    const QByteArray old = defaultTextID();
    TukAppServices* app = TukAppServices::instance();
    TUKUndoManager* undo = app != nullptr && app->undoStack() != nullptr ? TUKUndoManager::forStack(app->undoStack()) : nullptr;
    {
        TukUndoGroup step(undo);
        // The undo step comes back through this same method, so it registers the id it replaces in
        // turn. The old id is read before the label changes and captured by value.
        if (undo != nullptr)
            undo->registerUndo(this, [this, old] { changeDefautText(old); });
        tagTUKObjectID value;
        std::memcpy(&value, id.constData(), sizeof value);
        label->setDefaultTextID(value);
    }
    makeSideViewTable();
}

// Makes sure the default text is one of the top-level texts. If the present one is still there
// nothing changes; otherwise the text with the lowest number takes over, so of texts 2, 0 and 1 it
// is 0. Without any text the label keeps the id it has.
void SidePane::serchSetDefaultText()
{
    const std::vector<LabelObject*>* objects = topLevelObjects();
    if (objects == nullptr)
        return;
    const QByteArray current = defaultTextID();
    LabelObject* lowest = nullptr;
    for (LabelObject* object : *objects) {
        if (object->getType() != OBJECTTYPE_TEXT)
            continue;
        if (idBytes(object->getObjectID()) == current)
            return;
        // Back-most first, so among equal numbers the back-most stays.
        if (lowest == nullptr || object->getPerObjectTypeSequence() < lowest->getPerObjectTypeSequence())
            lowest = object;
    }
    if (lowest != nullptr)
        changeDefautText(idBytes(lowest->getObjectID()));
}

// The row is a gap, so 0 to count() is allowed. The gaps directly above and below the dragged row,
// sourceRow and sourceRow + 1, would leave it where it is and are refused.
bool SidePane::validateDrop(int sourceRow, int row) const
{
    return sourceRow >= 0 && sourceRow < mSideView->count() && row >= 0 && row <= mSideView->count()
        && row != sourceRow && row != sourceRow + 1;
}

// Takes a source row and a gap in list order and turns both into vector positions. With four
// objects, dragging row 0 to gap 2 gives source 3 and slot 2: the object leaves index 3 and goes
// in at 2, which is row 1 after the rebuild.
bool SidePane::acceptDrop(int s, int r)
{
    std::vector<LabelObject*>* objects = topLevelObjects();
    const int n = objects != nullptr ? static_cast<int>(objects->size()) : 0;
    if (s < 0 || s >= n)
        return true;
    const int target = r < 0 ? 0 : r;
    const int source = std::max(0, n - s - 1);
    const int slot = std::max(0, n - target);
    if (slot <= n && slot != source && slot != source + 1) {
        LabelObject* moved = (*objects)[static_cast<size_t>(source)];
        objects->erase(objects->begin() + source);
        // Erasing moves everything behind the source down by one, so a slot beyond it is lowered
        // to match. Dragging row 3 of four to gap 1 gives source 0 and slot 3, and the object goes
        // in at 2.
        objects->insert(objects->begin() + (slot > source ? slot - 1 : slot), moved);
    }
    makeSideViewTable();
    // A row moved down closes the gap it left above the target, so it ends at target - 1; a row
    // moved up ends at the target itself.
    if (s < target)
        selectRow(target - 1);
    else if (s > target)
        selectRow(target);
    // Sent without an order number, unlike the layer menu's message, because the vector has
    // already been changed here.
    TukNotificationCenter::post(kObjectOrderPositionNotification);
    return true;
}

// Makes a double-clicked text the default; other kinds and rows without an id are ignored. The id
// is copied before editing ends, so a rebuild in between could not change which object is meant.
void SidePane::doubleAction(int row)
{
    const QByteArray id = objectIDAtRow(row);
    if (id.isEmpty() || mSideView->item(row)->data(kKindRole).toInt() != OBJECTTYPE_TEXT)
        return;
    // The typed words are a step of their own, taken before the default text changes.
    if (TukAppServices* app = TukAppServices::instance())
        app->endEditing();
    if (id != defaultTextID())
        changeDefautText(id);
}
