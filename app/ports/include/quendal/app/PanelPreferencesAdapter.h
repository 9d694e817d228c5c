#pragma once

#include "quendal/output/panel/PanelSettings.h"

namespace quendal::app {

class App;

// The connection panel's settings (Art-Net destination, start address, network and
// keep-alive; LanBox port and address) in the application's preferences store.
class PanelPreferencesAdapter final : public output::panel::PanelSettings {
public:
    explicit PanelPreferencesAdapter(App& app) : app_(app) {}

    bool hasKey(const std::string& key) const override;
    bool hasText(const std::string& key) const override;
    std::int64_t integerValue(const std::string& key) const override;
    std::string stringValue(const std::string& key) const override;
    bool booleanValue(const std::string& key) const override;

    void setIntegerValue(const std::string& key, std::int64_t value) override;
    void setStringValue(const std::string& key, const std::string& value) override;

private:
    App& app_;
};

} // namespace quendal::app
