// MapDialog: construction, buttons, the pointer to the selected marker, and the level's details.
#include "game/screens/MapDialog.h"

#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GamePictures.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/MapScreen.h"
#include "game/ui/WidgetBuilders.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/ButtonWidget.h"
#include "widget/SimpleLabelButton.h"

#include <algorithm>
#include <cmath>

namespace Mervale {

namespace {

constexpr float kHalfPi = 1.5707964f;
// Each sample of the tangent search advances the angle by 0.0349 radians (two degrees), so a
// quarter turn from start to theta takes about 45 samples.
constexpr float kSearchStep = 0.034906585f;
// All text of the details is set in this colour; DrawDetails sets it again after switching to
// FONT_TINY in the rating branches.
const Lumo::Color kTextColour(0xAB, 0x4D, 0x0F);

void DrawPicture(Lumo::Graphics* g, Lumo::Image* image, int px, int py) {
    // A picture that failed to load draws nothing and leaves its place empty.
    if (image != nullptr)
        g->DrawImage(image, px, py);
}

// The point of the ellipse (centre cx, cy; half axes rx, ry) at angle phi, measured upwards from the x axis.
Lumo::Point EllipsePoint(float cx, float cy, float rx, float ry, float phi) {
    // y is subtracted because screen y grows downwards, so phi 0 is the right end and phi pi/2 the
    // top; with centre 200, 100, half axes 150, 80 and phi pi/2 the point is 200, 20.
    return Lumo::Point(static_cast<int>(cx + rx * std::cos(phi)), static_cast<int>(cy - ry * std::sin(phi)));
}

// From start towards theta in steps (up or down), the angle whose line to the marker comes nearest to the
// slope of the ellipse there; start when no sample qualifies.
float SearchTangent(float cx, float cy, float rx, float ry, float mx, float my, float theta, float start, bool up) {
    // Any finite difference beats this start value, so the first qualifying sample becomes the
    // best.
    float best = 100000.0f;
    float bestAngle = start;
    // Going up walks from start while phi stays below theta; going down walks from start while phi
    // stays above it.
    for (float phi = start; up ? phi < theta : phi > theta; phi += up ? kSearchStep : -kSearchStep) {
        // t is the slope of the ellipse at phi with y taken upwards, from the derivative of (rx
        // cos, ry sin); it is infinite where sin(phi) is 0.
        const float t = (std::cos(phi) / std::sin(phi)) * (-ry / rx);
        // u is the slope, y upwards, of the line from the marker to the ellipse point at phi; it
        // is infinite where that point lies straight above or below the marker.
        const float u = (my - (cy - ry * std::sin(phi))) / (rx * std::cos(phi) + cx - mx);
        const float difference = std::fabs(u - t);
        // A non-finite difference never compares below the best.
        if ((t >= 0) == (u >= 0) && difference < best) {
            best = difference;
            bestAngle = phi;
        }
    }
    // When no sample qualified, the caller gets the quarter-turn point it started from.
    return bestAngle;
}

} // namespace

// The base dialog gets no title, no text and no buttons of its own; the two buttons come from
// BuildButtons.
MapDialog::MapDialog(MapScreen* mapScreen)
    : Lumo::SimpleDialog(DIALOG_MAP_LEVEL, false, Lumo::UniString(), Lumo::UniString(), Lumo::UniString(),
                         Lumo::DIALOG_BUTTONS_NONE),
      screen(mapScreen) {
    // The buttons must exist before the Resize below, which places them at the bottom.
    BuildButtons();
    componentImage = IMAGE_MAP_DIALOG;
    clip = false;
    // Nothing is drawn until ComputePointer finds a selected marker.
    pointerValid = false;
    // A missing picture leaves the dialog 0 by 0 pixels.
    const int w = IMAGE_MAP_DIALOG != nullptr ? IMAGE_MAP_DIALOG->GetWidth() : 0;
    const int h = IMAGE_MAP_DIALOG != nullptr ? IMAGE_MAP_DIALOG->GetHeight() : 0;
    // The call runs this class's Resize, which places the buttons and computes the pointer; 100,
    // 100 is also where MapScreen::PlaceDialog puts the dialog for stages outside 1-8.
    Resize(100, 100, w, h);
}

MapDialog::~MapDialog() {
    // Clearing the screen's pointer keeps MapScreen's destructor from deleting this dialog a
    // second time.
    if (screen != nullptr && screen->controls.levelDialog == this)
        screen->controls.levelDialog = nullptr;
    RemoveAllWidgets(true, false);
    // The cached pointer image belongs to the dialog; deleting null does nothing.
    delete pointerImage;
}

// Both buttons carry the id BUTTON_MAP_PLAY and report to the map screen, so MapScreen::OnClick
// treats them alike and decides between play and replay from the selected level.
void MapDialog::BuildButtons() {
    if (LocalizeSwitch) {
        playButton =
            CreateLabel(FONT_MAINMENU_BUTTON_2, BUTTON_MAP_PLAY, screen, GetGameString(STR_MAP_DIALOG_PLAY), 10);
        replayButton =
            CreateLabel(FONT_MAINMENU_BUTTON_2, BUTTON_MAP_PLAY, screen, GetGameString(STR_MAP_DIALOG_REPLAY), 10);
    } else {
        playButton = CreateImageButton(BUTTON_MAP_PLAY, screen, IMAGE_MAP_PLAY_BUTTON);
        replayButton = CreateImageButton(BUTTON_MAP_PLAY, screen, IMAGE_MAP_REPLAY_BUTTON);
    }
    ApplyButtonSpacing(playButton, STR_MAP_DIALOG_PLAY);
    ApplyButtonSpacing(replayButton, STR_MAP_DIALOG_REPLAY);
    WidgetPaddingHook(playButton, 20);
    WidgetPaddingHook(replayButton, 20);
    AddWidget(playButton);
    AddWidget(replayButton);
}

void MapDialog::ApplyButtonSpacing(Lumo::ButtonWidget* button, int stringId) {
    // A value of 0, the default when the string has none, leaves the font unchanged.
    const int spacing = GetStringInt(stringId, "spacing", 0);
    if (spacing == 0 || button->font == nullptr)
        return;
    button->font->SetExtraSpacing(spacing);
    // Only a label button keeps a cached text width, which must be measured again once the spacing
    // has changed.
    if (auto* label = dynamic_cast<Lumo::SimpleLabelButton*>(button))
        label->textWidth = button->font->StringWidth(button->label);
}

void MapDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    if (playButton != nullptr)
        playButton->Move((width - playButton->width) / 2, height - 16 - playButton->height);
    if (replayButton != nullptr)
        replayButton->Move((width - replayButton->width) / 2, height - 18 - replayButton->height);
    // The pointer depends on the dialog's position, so every move or drag recomputes it.
    ComputePointer();
}

bool MapDialog::IsPointOpaque(int localX, int localY) {
    // Alpha is the top byte of the pixel value.
    return (GetImagePixel(IMAGE_MAP_DIALOG, localX, localY) >> 24) > 192;
}

void MapDialog::Update() {
    SimpleDialog::Update();
    if (!LocalizationReloaded)
        return;
    // The old buttons leave the widget list before they are deleted, so the dialog never holds a
    // deleted child.
    RemoveWidget(replayButton);
    RemoveWidget(playButton);
    delete replayButton;
    delete playButton;
    playButton = nullptr;
    replayButton = nullptr;
    BuildButtons();
    // The new buttons take their visibility from the screen's buttons; BuildButtons alone leaves
    // them as built.
    SyncWithSelection();
    MarkDirty();
    // Resizing to the same size places the new buttons at the bottom.
    Resize(x, y, width, height);
}

void MapDialog::SyncWithSelection() {
    ComputePointer();
    if (screen == nullptr)
        return;
    // Needs the buttons of both this dialog and the screen to exist.
    playButton->SetVisible(screen->controls.playButton->visible);
    replayButton->SetVisible(screen->controls.replayButton->visible);
}

void MapDialog::ComputePointer() {
    pointerValid = false;
    if (screen == nullptr || screen->selection.selected == nullptr || IMAGE_MAP_DIALOG == nullptr)
        return;
    const float w = static_cast<float>(IMAGE_MAP_DIALOG->GetWidth());
    const float h = static_cast<float>(IMAGE_MAP_DIALOG->GetHeight());
    // The ellipse is centred on the picture in screen coordinates and lies 5 pixels inside its
    // edges.
    const float cx = static_cast<float>(x) + w * 0.5f;
    const float cy = static_cast<float>(y) + h * 0.5f;
    const float rx = w * 0.5f - 5;
    const float ry = h * 0.5f - 5;
    const float mx = static_cast<float>(screen->selection.selected->centerX);
    const float my = static_cast<float>(screen->selection.selected->centerY);
    // The marker's angle as seen from the centre, y upwards as in EllipsePoint: a marker straight
    // to the right gives 0, and the searches then start at the bottom (-pi/2) and the top (+pi/2).
    const float theta = static_cast<float>(std::atan2(static_cast<double>(cy - my), static_cast<double>(mx - cx)));

    pointer[0] = Lumo::Point(static_cast<int>(mx), static_cast<int>(my));
    pointer[1] = EllipsePoint(cx, cy, rx, ry, theta - kHalfPi);
    pointer[2] = EllipsePoint(cx, cy, rx, ry, theta + kHalfPi);
    pointerValid = true;
    // One corner searches upwards from a quarter turn below theta, the other downwards from a
    // quarter turn above, each towards the marker's own angle.
    pointer[1] = EllipsePoint(cx, cy, rx, ry, SearchTangent(cx, cy, rx, ry, mx, my, theta, theta - kHalfPi, true));
    pointer[2] = EllipsePoint(cx, cy, rx, ry, SearchTangent(cx, cy, rx, ry, mx, my, theta, theta + kHalfPi, false));
}

void MapDialog::DrawPointer(Lumo::Graphics* g) {
    if (!pointerValid)
        return;
    bool changed = false;
    // Only the three corners are compared; the fourth point is never drawn.
    for (int i = 0; i < 3; ++i) {
        if (pointer[i].x != cachedPointer[i].x || pointer[i].y != cachedPointer[i].y)
            changed = true;
    }
    if (changed) {
        for (int i = 0; i < 3; ++i)
            cachedPointer[i] = pointer[i];
        // Moved corners make the cached image stale.
        delete pointerImage;
        pointerImage = nullptr;
    } else if (pointerImage != nullptr) {
        // Unchanged corners reuse the image rendered earlier.
        g->DrawImage(pointerImage, pointerImageX, pointerImageY);
        return;
    }
    int minX = pointer[0].x;
    int maxX = pointer[0].x;
    int minY = pointer[0].y;
    int maxY = pointer[0].y;
    for (int i = 1; i < 3; ++i) {
        minX = std::min(minX, pointer[i].x);
        maxX = std::max(maxX, pointer[i].x);
        minY = std::min(minY, pointer[i].y);
        maxY = std::max(maxY, pointer[i].y);
    }
    // The box is inclusive: corners 10, 10, 40, 20 and 30, 50 give 31 by 41 pixels.
    const int w = maxX - minX + 1;
    const int h = maxY - minY + 1;
    // A triangle flat along a row or a column draws nothing; with no image cached, the next call
    // measures again.
    if (w < 2 || h < 2)
        return;
    pointerImageX = minX;
    pointerImageY = minY;
    pointerImage = new Lumo::MemoryImage();
    pointerImage->Create(w, h);
    pointerImage->PresetAlphaFlags(true, true);
    {
        // The graphics object on the image lives only in this block, so it is gone before the
        // image is drawn.
        Lumo::Graphics pg(pointerImage);
        pg.SetColor(Lumo::Color(0xBB, 0xFF, 0xFF, 128));
        // Moves the box's top-left corner to the image's origin.
        pg.Translate(-minX, -minY);
        pg.PolyFillAA(pointer, 3, false);
    }
    g->DrawImage(pointerImage, pointerImageX, pointerImageY);
}

void MapDialog::Draw(Lumo::Graphics* g) {
    if (pointerValid) {
        // g works in dialog coordinates while the pointer is in screen coordinates; the pointer is
        // drawn before the picture, so the picture covers its base.
        g->Translate(-x, -y);
        DrawPointer(g);
        g->Translate(x, y);
    }
    DrawDetails(g);
}

void MapDialog::DrawDetails(Lumo::Graphics* g) {
    SetImageFlagBit17(IMAGE_MAP_DIALOG, true);
    DrawPicture(g, IMAGE_MAP_DIALOG, 0, 0);
    const MapMarker* marker = screen != nullptr ? screen->selection.selected : nullptr;
    if (marker == nullptr || marker->level == nullptr)
        return;
    const LevelRecord& level = *marker->level;
    const int number = screen->CampaignLevelOf(*marker);
    MervaleProfile* profile = screen->services.profile;
    // With the preview flag the dialog shows sample values (money 234, rating 4) instead of the
    // profile's.
    const int money = MapPreviewFlag ? 234 : profile->GetLevelBestScore(number);

    g->SetFont(FONT_MEDIUM);
    g->SetColor(kTextColour);
    // The title sits lower when no money line follows; the level is shown counting from 1.
    WriteCentered(g, money != 0 ? 41 : 51,
                  FormatGameString(STR_MAP_LEVEL_NUMBER, Lumo::UniString(std::to_string(number + 1))));

    int descriptionId = -1;
    // Ten description strings per stage: story stage 3, level 4 takes the story base plus 23,
    // expert stages 21-28 take the expert base; other stages get an empty description.
    if (level.Stage >= 1 && level.Stage <= 8)
        descriptionId = STR_STORY_LEVEL_DESCRIPTIONS + 10 * (level.Stage - 1) + level.NumberInStage - 1;
    else if (level.Stage >= 21 && level.Stage <= 28)
        descriptionId = STR_EXPERT_LEVEL_DESCRIPTIONS + 10 * (level.Stage - 21) + level.NumberInStage - 1;
    const Lumo::UniString description = descriptionId >= 0 ? GetGameString(descriptionId) : Lumo::UniString();
    g->SetFont(FONT_TINY);
    g->SetColor(kTextColour);
    // The text starts higher when a money line follows.
    const Lumo::Rect box(40, money != 0 ? 42 : 67, width - 80, 0);
    const int used = g->WriteWordWrapped(box, FormatGameString(STR_MAP_LEVEL_DESCRIPTION, description), 12, -1);

    g->SetFont(FONT_SMALL);
    if (money <= 0)
        return;
    // A description whose wrapped height came above 30 pushes the money line down and puts the
    // rating on one row with its label.
    const bool tall = used > 30;
    const int top = tall ? 96 : 84;
    const Lumo::UniString moneyText = FormatGameString(STR_MAP_BEST_MONEY, FormatMoney(money, true));
    g->DrawString(moneyText, width / 2 - g->StringWidth(moneyText) / 2, top);

    const int rating = MapPreviewFlag ? 4 : static_cast<int>(profile->GetLevelRating(number));
    // At most five stars; a rating of 6 or more shows the "perfect" text instead.
    const int stars = std::min(rating, 5);
    if (stars <= 0)
        return;
    const Lumo::UniString label = GetGameString(STR_MAP_RATING);
    const Lumo::UniString perfect = GetGameString(STR_MAP_PERFECT);
    constexpr int starWidth = 16;
    const int labelWidth = g->StringWidth(label);
    // tail is the width of what follows the label: the stars, or the "perfect" text measured in
    // FONT_TINY.
    int tail = 16 * stars;
    if (rating >= 6) {
        g->SetFont(FONT_TINY);
        tail = g->StringWidth(perfect);
        g->SetFont(FONT_SMALL);
    }
    if (!tall) {
        g->DrawString(label, width / 2 - labelWidth / 2, top + 14);
        if (rating <= 5) {
            // Stars are centred below the label: for a width of 300 and 3 stars they start at x
            // 126, 142 and 158.
            for (int i = 0; i < stars; ++i)
                DrawPicture(g, IMAGE_MAP_STAR, (width - starWidth * stars) / 2 + starWidth * i, top + 16);
        } else {
            g->SetFont(FONT_TINY);
            g->SetColor(kTextColour);
            g->DrawString(perfect, (width - tail) / 2, top + 26);
        }
        return;
    }
    // The label, a 10 pixel gap and the stars or text form one row, centred as a whole.
    const int x0 = (width - labelWidth - tail - 10) / 2;
    g->DrawString(label, x0, top + 16);
    if (rating <= 5) {
        for (int i = 0; i < stars; ++i)
            DrawPicture(g, IMAGE_MAP_STAR, x0 + labelWidth + 10 + starWidth * i, top + 3);
    } else {
        g->SetFont(FONT_TINY);
        g->SetColor(kTextColour);
        g->DrawString(perfect, x0 + labelWidth + 10, top + 16);
    }
}

} // namespace Mervale
