// Feeds bytes to the clipboard reader a paste uses: the framing, then every record through the object reader,
// as the paste check reads them; whatever reads must write back.
#include "app/canvas/TukObjectClipboardCodec.h"
#include "core/label/LabelObject.h"
#include "core/label/LabelObjectCreator.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Objects copy the settings' defaults: keep the settings manager out of the user's home.
    static char home[] = "/tmp/varnetta-fuzz-XXXXXX";
    if (mkdtemp(home)) {
        setenv("HOME", home, 1);
        setenv("XDG_DATA_HOME", home, 1);
        setenv("XDG_CONFIG_HOME", home, 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::span<const std::uint8_t>> records;
    if (TukObjectClipboardCodec::decode(data, size, records) != TukObjectClipboardCodec::Status::Ok)
        return 0;
    if (records.size() > TukObjectClipboardCodec::kMaxRecords)
        std::abort();
    for (const auto& record : records) {
        if (record.data() < data || record.data() + record.size() > data + size)
            std::abort();
        std::vector<std::uint8_t> bytes(record.begin(), record.end());
        void* buffer = bytes.data();
        OBJECTTYPE type = OBJECTTYPE_BASE;
        LabelObject* object = LabelObject::deserialize(buffer, bytes.size(), &type, 0);
        if (!object)
            continue;
        unsigned long length = 0;
        if (object->serialize(nullptr, length) == TUK_OK) {
            std::vector<std::uint8_t> out(length + 1);
            void* target = out.data();
            if (object->serialize(target, length) != TUK_OK)
                std::abort();
        }
        LabelObjectCreator::objectDelete(object);
    }
    // What was read writes back to the same bytes.
    std::vector<std::uint8_t> written;
    if (!TukObjectClipboardCodec::encode(records, written) || written != std::vector<std::uint8_t>(data, data + size))
        std::abort();
    return 0;
}
