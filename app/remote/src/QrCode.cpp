#include "quendal/app/remote/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace quendal::app::remote {

std::optional<QrCode> QrCode::encode(const std::string& text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!encoded || encoded->width <= 0) {
        return std::nullopt;
    }
    QrCode code;
    code.size_ = encoded->width;
    const auto count = static_cast<std::size_t>(encoded->width) * static_cast<std::size_t>(encoded->width);
    code.modules_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The lowest bit of each byte is the module's colour; the others describe its role.
        code.modules_[i] = (encoded->data[i] & 1U) != 0;
    }
    return code;
}

} // namespace quendal::app::remote
