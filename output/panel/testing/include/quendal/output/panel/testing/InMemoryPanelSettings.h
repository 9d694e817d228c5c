#pragma once

#include "quendal/output/panel/PanelSettings.h"

#include <map>
#include <string>

namespace quendal::output::panel::testing {

// Settings held as the preferences file holds them: every value as text, integers in
// decimal, booleans "1" and "0"; reads convert the text as the preferences store does.
class InMemoryPanelSettings final : public PanelSettings {
public:
    std::map<std::string, std::string> values;

    bool hasKey(const std::string& key) const override
    {
        const auto found = values.find(key);
        return found != values.end() && !found->second.empty();
    }
    bool hasText(const std::string& key) const override { return values.count(key) != 0; }
    // The text as a decimal number, truncated toward zero; 0 when absent or not a number.
    std::int64_t integerValue(const std::string& key) const override;
    std::string stringValue(const std::string& key) const override;
    // False when absent; otherwise true unless the text is exactly "0".
    bool booleanValue(const std::string& key) const override;

    void setIntegerValue(const std::string& key, std::int64_t value) override { values[key] = std::to_string(value); }
    void setStringValue(const std::string& key, const std::string& value) override { values[key] = value; }
};

} // namespace quendal::output::panel::testing
