#include "quendal/app/PanelPreferencesAdapter.h"

#include "quendal/app/App.h"

namespace quendal::app {

// Through the App at every call, as the desk's adapter does: the store is the one the open
// handler made.
bool PanelPreferencesAdapter::hasKey(const std::string& key) const
{
    return app_.preferences().hasKey(key);
}

bool PanelPreferencesAdapter::hasText(const std::string& key) const
{
    return app_.preferences().hasText(key);
}

std::int64_t PanelPreferencesAdapter::integerValue(const std::string& key) const
{
    return app_.preferences().integerValue(key);
}

std::string PanelPreferencesAdapter::stringValue(const std::string& key) const
{
    return app_.preferences().stringValue(key);
}

bool PanelPreferencesAdapter::booleanValue(const std::string& key) const
{
    return app_.preferences().booleanValue(key);
}

void PanelPreferencesAdapter::setIntegerValue(const std::string& key, std::int64_t value)
{
    app_.preferences().integerValue(key, value);
}

void PanelPreferencesAdapter::setStringValue(const std::string& key, const std::string& value)
{
    app_.preferences().stringValue(key, value);
}

} // namespace quendal::app
