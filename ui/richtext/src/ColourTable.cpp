/*
 * Builds the colour table one entry at a time: setComponent fills a pending colour, starting from
 * black at its first component, and endEntry stores it. An entry ended with no component is stored
 * empty, the automatic colour.
 */
#include "ColourTable.h"

namespace quendal::richtext::detail {

void ColourTable::setComponent(Component which, std::uint8_t value)
{
    Colour& colour = pending_.emplace(pending_.value_or(Colour{}));
    (which == Component::red ? colour.red : which == Component::green ? colour.green : colour.blue) =
        value;
}

void ColourTable::endEntry()
{
    // The pending colour is cleared even when the entry is dropped.
    if (entries_.size() < maxEntries_)
        entries_.push_back(pending_);
    pending_.reset();
}

std::optional<Colour> ColourTable::at(long long index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return std::nullopt;
    return entries_[static_cast<std::size_t>(index)];
}

} // namespace quendal::richtext::detail
