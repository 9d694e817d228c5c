#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendal::app::remote {

// A QR code's modules, for a view to paint: the page's address for a phone's camera.
class QrCode {
public:
    // Medium error correction, the smallest version that holds the text; nothing when the
    // text cannot be encoded.
    static std::optional<QrCode> encode(const std::string& text);

    // Modules per side, without the quiet zone the painter leaves around them.
    int size() const { return size_; }
    bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    int size_ = 0;
    std::vector<bool> modules_;
};

} // namespace quendal::app::remote
