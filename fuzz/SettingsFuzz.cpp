// The settings store's text: whatever a file holds, what it is read as must be read the same
// after it is saved and read again, and a saved file is never taken for an unreadable one (that
// would set the user's settings aside on the next start).
//
// Input: the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace {

bool Same(const std::vector<TRegistry::TKey>& a, const std::vector<TRegistry::TKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].Path != b[k].Path || a[k].Values.size() != b[k].Values.size())
            return false;
        for (std::size_t v = 0; v < a[k].Values.size(); ++v) {
            const TRegistry::TValue& x = a[k].Values[v];
            const TRegistry::TValue& y = b[k].Values[v];
            if (x.Name != y.Name || x.Kind != y.Kind || x.Data != y.Data)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)Registry::Unreadable(text);
    const std::vector<TRegistry::TKey> loaded = Registry::Parse(text);
    const std::string saved = Registry::Format(loaded);
    const std::vector<TRegistry::TKey> reloaded = Registry::Parse(saved);
    if (!Same(loaded, reloaded) || Registry::Format(reloaded) != saved)
        std::abort();
    if (!loaded.empty() && Registry::Unreadable(saved))
        std::abort();
    return 0;
}
