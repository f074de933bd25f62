// The printer list's readers: the bytes as a queue's PPD file, read for the values the list keeps a queue by
// (maker, nickname, model number), and as a queue's device URI, read for its kind and its USB serial.
#include "FuzzInput.h"
#include "app/print/MakePrinterList.h"

#include <cups/cups.h>
// ppdOpenFile is marked deprecated but remains the way to read a queue's PPD.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <cstdint>
#include <cstdlib>

// libcups 2.4's ppdOpen itself loses a few strings on some damaged files: a plain C program that only calls
// ppdOpenFile and ppdClose on such a file shows the same leak. It is not ours to fix, so only that function's
// leaks are ignored here.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_ppdOpen\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzzinput::inputPath("queue.ppd");
    if (!fuzzinput::writeInput(path, data, size))
        return 0;
    if (ppd_file_t* ppd = ppdOpenFile(path.c_str())) {
        for (const char* keyword : {"Manufacturer", "NickName", "cupsModelNumber", "ModelName"}) {
            const QString value = MakePrinterList::getPPDValue(ppd, keyword);
            if (!value.isNull() && ppdFindAttr(ppd, keyword, nullptr) == nullptr)
                std::abort();
        }
        if (!MakePrinterList::getPPDValue(ppd, nullptr).isNull())
            std::abort();
        MakePrinterList::getPPDValue(ppd, "cupsModelNumber").trimmed().toInt();
        ppdClose(ppd);
    }
    const QString uri = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int kind = MakePrinterList::getUrlType(uri);
    const int connect = MakePrinterList::getConnectType(kind);
    if (kind < 0 || kind > 4 || connect < 1 || connect > 5)
        std::abort();
    const QString serial = MakePrinterList::getUSBSerial(uri);
    if (!uri.contains(QLatin1String("?serial=")) && !serial.isEmpty())
        std::abort();
    return 0;
}

#pragma GCC diagnostic pop
