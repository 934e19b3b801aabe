// The drawing of the counter's items, stations and effects. They draw nothing until the drawing context draws.
#include "graphics/Graphics.h"
#include "model/BubbleSystem.h"
#include "model/BubbleText.h"
#include "model/FloatingText.h"
#include "model/ImageInfo.h"
#include "model/ItemFlyMgr.h"
#include "model/RobotItem.h"
#include "model/SaladItem.h"
#include "model/SamplerItem.h"
#include "model/SandwichItem.h"
#include "model/SnackItem.h"
#include "model/Station.h"

namespace Mervale {

void Item::Draw(Lumo::Graphics&) {}
void Item::DrawDebug(Lumo::Graphics&) {}
void Item::BuildGlowFromRendering() {}
void Item::DrawFizz(Lumo::Graphics&) {}
// Calls Draw virtually, so an item of a subclass such as SandwichItem reaches that subclass's
// override here.
void Item::DrawWithHooks(Lumo::Graphics& g) {
    Draw(g);
}
void Item::DrawPowerUps(Lumo::Graphics&, int, int) {}
void Item::DrawPowerUpMarkers(Lumo::Graphics&) {}
void Item::DrawContainerBack(Lumo::Graphics&) {}
void Item::DrawContainerFront(Lumo::Graphics&) {}
void Item::DrawCondimentIcons(Item&, Lumo::Graphics&, int, bool, bool, int) {}
void Item::DrawFlairs(Lumo::Graphics&, float, float) {}
void Item::DrawFlair(Lumo::Graphics&, int, float, float) {}
void ComplexItem::Draw(Lumo::Graphics&) {}
void SandwichItem::Draw(Lumo::Graphics&) {}
void SaladItem::Draw(Lumo::Graphics&) {}
void SnackItem::Draw(Lumo::Graphics&) {}
void SamplerItem::Draw(Lumo::Graphics&) {}
void SamplerItem::DrawFlight(Lumo::Graphics&) {}
void RobotItem::Draw(Lumo::Graphics&) {}
void ImageInfo::Draw(Lumo::Graphics&) {}
void ImageInfo::DrawCel(Lumo::Graphics&, int) {}
void ImageInfo::DrawFraction(Lumo::Graphics&, float) {}
void ImageInfo::DrawProgress(Lumo::Graphics&, int, int) {}
void ImageInfo::DrawClipped(Lumo::Graphics&, const Lumo::Rect&) {}
void ItemFlyMgr::Draw(Lumo::Graphics&) {}
void BubbleSystem::Draw(Lumo::Graphics&) {}
// Keeps the box as given and derives its centre from it. Nothing checks the size, so a zero width
// puts the centre on the left edge.
void BubbleText::SetText(const Lumo::UniString& newText, int px, int py, int width, int height) {
    text = newText;
    boxX = px;
    boxY = py;
    boxWidth = width;
    boxHeight = height;
    // Halves round toward zero: px 10 with width 31 gives centerX 10 + 15 = 25.
    centerX = px + width / 2;
    centerY = py + height / 2;
}
void BubbleText::Draw(Lumo::Graphics&) {}
void FloatingText::Draw(Lumo::Graphics&) {}
// Wraps the raw pointer in a RefCountPtr and appends it. Nothing rejects null or a pointer that is
// already listed.
void FloatingTextMgr::Add(FloatingText* floating) {
    texts.push_back(Lumo::RefCountPtr<FloatingText>(floating));
}
void FloatingTextMgr::Draw(Lumo::Graphics&) {}
void Station::DrawHighlight(Lumo::Graphics&, Lumo::Image*, int, int) {}

} // namespace Mervale
