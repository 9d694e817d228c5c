#pragma once

#include "quendal/desk/DeskPorts.h"

namespace quendal::app {

class App;

// The desk's settings (the wheel sensitivity) in the application's preferences store.
class DeskPreferencesAdapter final : public desk::DeskPreferences {
public:
    explicit DeskPreferencesAdapter(App& app) : app_(app) {}

    bool hasKey(const std::string& key) const override;
    std::int64_t integerValue(const std::string& key) const override;
    void setIntegerValue(const std::string& key, std::int64_t value) override;

private:
    App& app_;
};

} // namespace quendal::app
