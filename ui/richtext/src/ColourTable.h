#pragma once

#include "quendal/richtext/RichText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quendal::richtext::detail {

// The document's colour table as the reader meets it: components gather until the ';'
// that ends an entry, and an entry without any component is the automatic colour.
class ColourTable {
public:
    enum class Component { red, green, blue };

    explicit ColourTable(std::size_t maxEntries) : maxEntries_(maxEntries) {}

    void setComponent(Component which, std::uint8_t value);
    // Entries past the limit are dropped.
    void endEntry();
    // The colour of an entry; none for the automatic colour and for indices past the end.
    std::optional<Colour> at(long long index) const;

private:
    std::size_t maxEntries_;
    std::vector<std::optional<Colour>> entries_;
    std::optional<Colour> pending_;
};

} // namespace quendal::richtext::detail
