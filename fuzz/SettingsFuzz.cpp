// The settings store's text: whatever a file holds, what it is read as (its values and the lines
// kept as they were) must be read the same after it is saved and read again, and a saved file is never taken for an unreadable one (that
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

bool SameLines(const std::vector<TRegistry::TLine>& a, const std::vector<TRegistry::TLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Before != b[i].Before || a[i].Text != b[i].Text)
            return false;
    return true;
}

bool Same(const TRegistry::TFile& a, const TRegistry::TFile& b)
{
    if (!SameLines(a.Lead, b.Lead) || a.Keys.size() != b.Keys.size())
        return false;
    for (std::size_t k = 0; k < a.Keys.size(); ++k) {
        const TRegistry::TKey& x = a.Keys[k];
        const TRegistry::TKey& y = b.Keys[k];
        if (x.Path != y.Path || x.Comment != y.Comment || x.Values.size() != y.Values.size()
            || !SameLines(x.Lines, y.Lines))
            return false;
        for (std::size_t v = 0; v < x.Values.size(); ++v) {
            const TRegistry::TValue& p = x.Values[v];
            const TRegistry::TValue& q = y.Values[v];
            if (p.Name != q.Name || p.Kind != q.Kind || p.Data != q.Data)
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
    const TRegistry::TFile loaded = Registry::Parse(text);
    const std::string saved = Registry::Format(loaded);
    const TRegistry::TFile reloaded = Registry::Parse(saved);
    if (!Same(loaded, reloaded) || Registry::Format(reloaded) != saved)
        std::abort();
    if (!loaded.Keys.empty() && Registry::Unreadable(saved))
        std::abort();
    return 0;
}
