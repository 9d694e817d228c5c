#include "quendal/ui/desk/DeskViewLayout.h"

namespace quendal::ui::deskview {

const std::array<QLine, 6>& separators()
{
    static const std::array<QLine, 6> lines = {{
        {0, 201, 511, 201},
        {0, 403, 511, 403},
        {0, 605, 511, 605},
        {195, -8, 195, 605},
        {315, -1, 315, 605},
        {511, 0, 511, 635},
    }};
    return lines;
}

const std::array<ClutchBoxLayout, desk::kBankCount>& clutchBoxes()
{
    static const std::array<ClutchBoxLayout, desk::kBankCount> boxes = [] {
        struct Place {
            int bank;
            int left;
            int top;
            int upTop;
            int freeTop;
            int downTop;
        };
        constexpr Place places[] = {
            {1, 117, 95, 117, 139, 161},  {2, 117, 297, 318, 340, 362}, {3, 117, 499, 521, 543, 565},
            {4, 332, 95, 117, 139, 161},  {5, 332, 297, 319, 340, 362}, {6, 332, 499, 521, 543, 565},
        };
        std::array<ClutchBoxLayout, desk::kBankCount> result{};
        for (std::size_t i = 0; i < result.size(); ++i) {
            const Place& p = places[i];
            const int buttonLeft = p.left + 7;
            result[i] = {p.bank,
                         QRect(p.left, p.top, 62, 91),
                         {QRect(buttonLeft, p.upTop, 49, 17), QRect(buttonLeft, p.freeTop, 49, 17),
                          QRect(buttonLeft, p.downTop, 48, 17)}};
        }
        return result;
    }();
    return boxes;
}

const std::array<CentreLabel, 4>& centreLabels()
{
    static const std::array<CentreLabel, 4> labels = {{
        {"LabelTessivane", QRect(220, 9, 69, 50), "Tessivane", 10, 0},
        {"LabelQuendal", QRect(197, 71, 117, 79), "Quendal", 20, 0x006BBF},
        {"LabelCopyright", QRect(212, 169, 85, 11), "\u00A9 2026 Tessivane", 10, 0},
        {"LabelGrandMasterWheel", QRect(212, 413, 87, 35), "Grand Master", 0, 0},
    }};
    return labels;
}

} // namespace quendal::ui::deskview
