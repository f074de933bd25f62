// The road from "show the properties of these objects" to the dialog of their kind, and the refresh after OK.
#pragma once

#include <QByteArray>
#include <QList>

namespace PropertyDialogRoad {

// Opens the property dialog of the first object's kind for all the identifiers; false when nothing ran or the
// dialog was cancelled. Kinds without a dialog do nothing.
bool showPropertyDialog(const QList<QByteArray>& uuids);
// The selected objects' dialog, when they are all of one kind (the Object properties command).
bool showObjectProperty(const QList<QByteArray>& selected);
// The change request of the main window: the first object's change dialog when it is a barcode, written without
// an undo step; the refresh and selection follow an OK. Any other kind does nothing.
bool showCreateChangeDialog(const QList<QByteArray>& uuids);
// Tells the views, the object list and, when asked, the selection about the changed objects.
void postViewAndObjectUpdateNotification(const QList<QByteArray>& uuids, bool postSelection);

} // namespace PropertyDialogRoad
