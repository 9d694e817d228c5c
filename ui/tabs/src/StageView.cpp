#include "quendal/ui/tabs/StageView.h"

#include "quendal/desk/DeskLayout.h"
#include "quendal/ui/DeskFonts.h"
#include "quendal/ui/widgets/LampWidget.h"
#include "quendal/ui/widgets/PenGeometry.h"
#include "quendal/ui/widgets/RoundRectangle.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QLabel>

#include <stdexcept>

namespace quendal::ui {

namespace {

const QColor kStageFill(0x4E, 0x4E, 0x4E);
constexpr QSize kStageCorner(16, 16);
constexpr int kLampLabelFontPixels = 18;

std::size_t slotOf(int dimmer)
{
    if (!desk::isDimmer(dimmer)) {
        throw std::out_of_range("dimmer number");
    }
    return static_cast<std::size_t>(dimmer);
}

} // namespace

StageView::StageView(desk::LampLevels& levels, QWidget* parent)
    : QWidget(parent), levels_(levels), stage_(new RoundRectangle(kStageCorner, kStageFill, Qt::black))
{
    stage_->setObjectName(QStringLiteral("RoundRectangleStageBackground"));
    auto* page = new WindowPixelLayout(this);
    page->place(stage_, kStageBounds);

    // Rings and numbers lie on the stage; each lamp lies inside its ring.
    auto* onStage = new WindowPixelLayout(stage_);
    QFont labelFont = genevaFont(kLampLabelFontPixels);
    labelFont.setBold(true);
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        const desk::LampLayout layout = desk::lampLayout(n);
        const QRect ring = toQRect(layout.ring);
        auto* lamp = new LampWidget(toQColor(layout.outline), toQRect(layout.lamp).topLeft() - ring.topLeft());
        lamp->setAccessibleName(QStringLiteral("Dimmer %1 lamp").arg(n));
        onStage->place(lamp, ring);
        lamps_[static_cast<std::size_t>(n)] = lamp;

        auto* label = new QLabel(QString::fromStdString(layout.labelText));
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        onStage->place(label, toQRect(layout.label));
        labels_[static_cast<std::size_t>(n)] = label;

        showLamp(n);
    }
    levels_.lampChanged = [this](int dimmer) { showLamp(dimmer); };
}

StageView::~StageView()
{
    levels_.lampChanged = nullptr;
}

void StageView::showLamp(int dimmer)
{
    lamps_[slotOf(dimmer)]->setFill(toQColor(levels_.lampFill(dimmer)));
}

LampWidget* StageView::lamp(int dimmer) const
{
    return lamps_[slotOf(dimmer)];
}

QLabel* StageView::lampLabel(int dimmer) const
{
    return labels_[slotOf(dimmer)];
}

} // namespace quendal::ui
