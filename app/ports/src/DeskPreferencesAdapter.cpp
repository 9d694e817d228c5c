#include "quendal/app/DeskPreferencesAdapter.h"

#include "quendal/app/App.h"

namespace quendal::app {

// The store is reached through the App at every call, so the adapter may be made before
// the open handler has created it.
bool DeskPreferencesAdapter::hasKey(const std::string& key) const
{
    return app_.preferences().hasKey(key);
}

std::int64_t DeskPreferencesAdapter::integerValue(const std::string& key) const
{
    return app_.preferences().integerValue(key);
}

void DeskPreferencesAdapter::setIntegerValue(const std::string& key, std::int64_t value)
{
    app_.preferences().integerValue(key, value);
}

} // namespace quendal::app
