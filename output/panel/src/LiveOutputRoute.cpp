#include "quendal/output/panel/LiveOutputRoute.h"

#include <algorithm>

namespace quendal::output::panel {

void LiveOutputRoute::add(desk::OutputStatusType status, LevelOutput& output)
{
    outputs_.emplace_back(status, &output);
    findLive();
}

void LiveOutputRoute::remove(const LevelOutput& output)
{
    std::erase_if(outputs_, [&output](const auto& entry) { return entry.second == &output; });
    findLive();
}

void LiveOutputRoute::outputStatusChanged(desk::OutputStatusType status)
{
    status_ = status;
    findLive();
}

void LiveOutputRoute::findLive()
{
    live_ = nullptr;
    if (status_ == desk::OutputStatusType::notConnected) {
        return;
    }
    const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                 [this](const auto& entry) { return entry.first == status_; });
    if (it != outputs_.end()) {
        live_ = it->second;
    }
}

} // namespace quendal::output::panel
