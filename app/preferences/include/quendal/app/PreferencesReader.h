#pragma once

#include <cstdint>
#include <string>

namespace quendal {

// What a reader of settings needs from the preferences store, without the XML library.
// Callers ask hasKey first and fall back to their own default when it is false.
class PreferencesReader {
public:
    virtual ~PreferencesReader() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual std::int64_t integerValue(const std::string& key) const = 0;
};

} // namespace quendal
