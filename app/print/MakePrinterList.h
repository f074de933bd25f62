// The printer list of the print dialog: the local queues of CUPS whose PPD names the family's maker and model
// prefix and whose device is on USB, as menu rows {nickname, device URI, serial, model number, enabled}.
#pragma once

#include "app/base/KMenu.h"
#include "app/print/CupsConnection.h"

#include <QString>
#include <QStringList>

struct ppd_file_s;

class MakePrinterList {
public:
    // Appends one row per kept queue, in the order of the server's list; the queue names go to `queueNames`
    // in the same order when it is given. False when the server could not be reached or did not answer in
    // time. The server is the calling thread's unless given: another thread does not see the caller's choice.
    bool create(KMenu::MenuData* menuData, QStringList* queueNames = nullptr);
    bool create(KMenu::MenuData* menuData, QStringList* queueNames, const CupsConnection::Server& where);
    // The local USB queues the last create left out because their PPD could not be fetched or read: they may be
    // the family's, and the user is told which.
    const QStringList& unreadablePPDQueues() const { return mUnreadable; }

    // 4 "usb:", 3 "lpd:", 1 "mdns:", 2 "dnssd:", 0 other; anywhere in the text, any case.
    static int getUrlType(const QString& uri);
    // 1 -> 3, 2 -> 2, 4 -> 4 (USB), 5 -> 5, anything else 1.
    static int getConnectType(int urlType);
    // The value of "serial=" after the first "?": up to the next "&", percent-decoded; empty without one.
    static QString getUSBSerial(const QString& uri);
    // The local queue that prints to a stored printer: the stored queue when it still has that device URI (queues
    // may share one), else the first local queue with it; empty when no queue has it. When the server could not
    // be asked, failure (when given) gets why.
    static QString findQueue(const QString& uri, const QString& queue, CupsConnection::Answer* failure = nullptr);
    // The first value of the keyword in an opened PPD; a null string when there is none.
    static QString getPPDValue(ppd_file_s* ppd, const char* keyword);

private:
    QStringList mUnreadable;
};

// False when the server could not be reached or did not answer in time.
bool ConstructPrinterList(KMenu::MenuData* menuData, QStringList* queueNames = nullptr);
