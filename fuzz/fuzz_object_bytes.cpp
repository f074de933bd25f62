// Feeds bytes to the object reader the canvas uses for pasted objects; whatever reads must write back.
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
    std::vector<std::uint8_t> bytes(data, data + size);
    void* buffer = bytes.empty() ? nullptr : bytes.data();
    OBJECTTYPE type = OBJECTTYPE_BASE;
    for (unsigned char increment : {0, 1}) {
        LabelObject* object = LabelObject::deserialize(buffer, size, &type, increment);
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
    return 0;
}
