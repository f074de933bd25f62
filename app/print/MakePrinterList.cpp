// Each PPD comes from the server into a temporary file of libcups; the file is removed as soon as it is read.
#include "app/print/MakePrinterList.h"

#include "app/print/CupsConnection.h"

#include <cups/cups.h>
// ppdOpenFile and cupsGetPPD2 are marked deprecated but remain the way to read a queue's PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <QUrl>

#include <unistd.h>

namespace {

constexpr const char* kFamilyManufacturer = "NUZ";
constexpr const char* kFamilyNickNamePrefix = "NUZ TUK";
constexpr int kConnectUSB = 4;

struct PpdInfo {
    QString manufacturer;
    QString nickName;
    int modelNumber = 0;
};

// Reads what the list needs from the queue's PPD; false when the server has none for it.
bool readPpd(http_t* http, const char* queue, PpdInfo* info)
{
    const char* fetched = cupsGetPPD2(http, queue);
    if (fetched == nullptr)
        return false;
    const std::string path = fetched;
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (ppd != nullptr) {
        info->manufacturer = MakePrinterList::getPPDValue(ppd, "Manufacturer");
        info->nickName = MakePrinterList::getPPDValue(ppd, "NickName");
        info->modelNumber = MakePrinterList::getPPDValue(ppd, "cupsModelNumber").trimmed().toInt();
        ppdClose(ppd);
    }
    ::unlink(path.c_str());
    return ppd != nullptr;
}

bool isLocalQueue(const cups_dest_t& dest)
{
    // An instance is the same queue again with other saved options.
    if (dest.instance != nullptr)
        return false;
    const char* type = cupsGetOption("printer-type", dest.num_options, dest.options);
    return type == nullptr || (QByteArray(type).toLong() & CUPS_PRINTER_REMOTE) == 0;
}

// An empty list is an answer only when the request itself went through: a time-out or a refusal is none.
bool answered(http_t* http)
{
    const ipp_status_t status = cupsLastError();
    return httpError(http) == 0 && (status <= IPP_STATUS_OK_CONFLICTING || status == IPP_STATUS_ERROR_NOT_FOUND);
}

QString deviceURI(const cups_dest_t& dest)
{
    return QString::fromUtf8(cupsGetOption("device-uri", dest.num_options, dest.options));
}

} // namespace

bool MakePrinterList::create(KMenu::MenuData* menuData, QStringList* queueNames)
{
    return create(menuData, queueNames, CupsConnection::currentServer());
}

bool MakePrinterList::create(KMenu::MenuData* menuData, QStringList* queueNames, const CupsConnection::Server& where)
{
    mUnreadable.clear();
    if (menuData == nullptr)
        return false;
    // A server that does not answer gives an empty list after the connection's time limit.
    CupsConnection server(where);
    if (server.get() == nullptr)
        return false;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(server.get(), &dests);
    if (count == 0 && !answered(server.get())) {
        cupsFreeDests(count, dests);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (!isLocalQueue(dest))
            continue;
        PpdInfo info;
        const QString uri = deviceURI(dest);
        if (!readPpd(server.get(), dest.name, &info)) {
            if (getConnectType(getUrlType(uri)) == kConnectUSB)
                mUnreadable.append(QString::fromUtf8(dest.name));
            continue;
        }
        if (info.manufacturer != QLatin1String(kFamilyManufacturer) || getConnectType(getUrlType(uri)) != kConnectUSB)
            continue;
        if (!info.nickName.startsWith(QLatin1String(kFamilyNickNamePrefix)))
            continue;
        const QString serial = getUSBSerial(uri);
        if (KMenu::AddMenuData(menuData, &info.nickName, &uri, &serial, info.modelNumber, 1) == 0 && queueNames)
            queueNames->append(QString::fromUtf8(dest.name));
    }
    cupsFreeDests(count, dests);
    return true;
}

QString MakePrinterList::findQueue(const QString& uri, const QString& queue, CupsConnection::Answer* failure)
{
    if (uri.isEmpty())
        return QString();
    // Asked at print time, when a hung server must not freeze the window.
    const CupsConnection::Server where = CupsConnection::currentServer();
    QString found;
    CupsConnection::runAway([&] {
        CupsConnection server(where);
        if (server.get() == nullptr) {
            if (failure != nullptr)
                *failure = server.unreachable();
            return;
        }
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(server.get(), &dests);
        if (count == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING && failure != nullptr)
            *failure = CupsConnection::lastAnswer(server.get());
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& dest = dests[i];
            if (!isLocalQueue(dest) || deviceURI(dest) != uri)
                continue;
            const QString name = QString::fromUtf8(dest.name);
            if (found.isEmpty())
                found = name;
            if (name == queue) {
                found = name;
                break;
            }
        }
        cupsFreeDests(count, dests);
    });
    return found;
}

int MakePrinterList::getUrlType(const QString& uri)
{
    if (uri.contains(QLatin1String("usb:"), Qt::CaseInsensitive))
        return 4;
    if (uri.contains(QLatin1String("lpd:"), Qt::CaseInsensitive))
        return 3;
    if (uri.contains(QLatin1String("mdns:"), Qt::CaseInsensitive))
        return 1;
    if (uri.contains(QLatin1String("dnssd:"), Qt::CaseInsensitive))
        return 2;
    return 0;
}

int MakePrinterList::getConnectType(int urlType)
{
    switch (urlType) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 4:
        return 4;
    case 5:
        return 5;
    default:
        return 1;
    }
}

QString MakePrinterList::getUSBSerial(const QString& uri)
{
    static const QLatin1String marker("?serial=");
    const qsizetype at = uri.indexOf(marker);
    if (at < 0)
        return QString();
    QString value = uri.mid(at + marker.size());
    const qsizetype amp = value.indexOf(u'&');
    if (amp >= 0)
        value.truncate(amp);
    return QUrl::fromPercentEncoding(value.toUtf8());
}

QString MakePrinterList::getPPDValue(ppd_file_s* ppd, const char* keyword)
{
    if (ppd == nullptr || keyword == nullptr)
        return QString();
    ppd_attr_t* attr = ppdFindAttr(ppd, keyword, nullptr);
    if (attr == nullptr || attr->value == nullptr)
        return QString();
    return QString::fromUtf8(attr->value);
}

bool ConstructPrinterList(KMenu::MenuData* menuData, QStringList* queueNames)
{
    return MakePrinterList().create(menuData, queueNames);
}

#pragma GCC diagnostic pop
