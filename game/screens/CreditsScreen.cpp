// The credits screen: building the content from the string table, scrolling, dragging and drawing.
#include "game/screens/CreditsScreen.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/X3DInterface.h"
#include "resources/ResourceManager.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/TouchScrollWidget.h"

#include <algorithm>

namespace Mervale {

namespace {

constexpr int kBrown = 0xAB4D0F;
constexpr int kBlack = 0x000000;
// The key code that KeyDown treats as the hardware back key.
constexpr int kBackKey = 1004;
// Scrolling stops when the bottom of the closing title has reached this far above the screen's bottom.
constexpr int kEndMargin = 350;

// Turns a 0xRRGGBB value such as kBrown into a fully opaque colour.
Lumo::Color Packed(int rgb) {
    return Lumo::Color(static_cast<uint32_t>(rgb), 255);
}

// The word-wrapped height of the text in the font at that width; 0 without a font.
int MeasureText(Lumo::Font* font, const Lumo::UniString& text, int width, int lineSpacing) {
    if (font == nullptr)
        return 0;
    // A separate Graphics object, used only to measure and never to draw.
    Lumo::Graphics measure;
    measure.SetFont(font);
    return measure.GetWordWrappedHeight(width, text, lineSpacing);
}

} // namespace

// The scroll overlay covers y 60 to 540, the band between the black bars Draw paints, and reports
// drags through OnTouchScroll.
CreditsScreen::CreditsScreen(GameApp* gameApp, bool isFromOptions) : app(gameApp), fromOptions(isFromOptions) {
    scrollOverlay = new Lumo::TouchScrollWidget(nullptr);
    scrollOverlay->Resize(0, 60, 800, 480);
    scrollOverlay->listener = this;
    AddWidget(scrollOverlay);

    // Without a skin no back button is added; the back key and the cheat key q can still leave.
    if (Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get()) {
        Lumo::DialogButton* back =
            skin->CreateButton(BUTTON_CREDITS_BACK, this, GetGameString(STR_CREDITS_BACK), nullptr);
        back->Resize(620, 550, back->width, back->height);
        AddWidget(back);
    }

    // The two alien portraits are loaded up front. DetachFromManager deletes the "story" resources
    // when the screen leaves its manager.
    if (Lumo::gApp != nullptr && Lumo::gApp->mResourceManager != nullptr) {
        LoadImageById(Lumo::gApp->mResourceManager, IMAGE_STORY_CREDIT_ALIENS_ID);
        LoadImageById(Lumo::gApp->mResourceManager, IMAGE_STORY_CREDIT_ALIENS_2_ID);
    }
    // The first build resets the scroll to kStartScroll and reads expert from the current profile.
    BuildText(true, true);
}

CreditsScreen::~CreditsScreen() {
    RemoveAllWidgets(true, false);
}

void CreditsScreen::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    if (Lumo::gApp != nullptr && Lumo::gApp->mResourceManager != nullptr)
        Lumo::gApp->mResourceManager->DeleteResources("story");
}

// Rebuilds lines from the top. yCursor is the content y of the next line: each Add method places
// its line there and moves it down past the line's measured height plus its spacing.
void CreditsScreen::BuildText(bool reset, bool readProfile) {
    lines.clear();
    yCursor = 0;
    if (reset)
        scroll = kStartScroll;
    if (readProfile) {
        MervaleProfile* profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
        // Any non-zero active campaign counts as expert. Expert changes the cast intro, the
        // portrait roles, the extra portrait and the robots text.
        expert = profile != nullptr && profile->activeCampaign != 0;
    }
    // When opened from the options, the cast and portraits are replaced by a single plain title.
    if (fromOptions)
        AddTitle(Lumo::UniString("Mervale"), false);
    else
        AddCastBlock();

    // Reads consecutive string ids until the first empty one. Each entry's "yadd" adds space
    // before it and its "type" picks the style: 1 is a brown label line, 2 and 3 are medium black
    // lines followed by 5 or 20 pixels, and 4 is a medium black line with 20 pixels after. Any
    // other type adds only its yadd.
    for (int id = STR_CREDITS_FIRST_LINE; !GetGameString(id).IsEmpty(); ++id) {
        const Lumo::UniString& text = GetGameString(id);
        const int kind = GetGameStringInt(id, "type", 0);
        yCursor += GetGameStringInt(id, "yadd", 0);
        switch (kind) {
        case 1:
            AddLine(text, 0, 0, kBrown, FONT_LABEL);
            break;
        case 2:
            AddSubLine(text, false);
            break;
        case 3:
            AddSubLine(text, true);
            break;
        case 4:
            AddLine(text, -1, 20, kBlack, FONT_MEDIUM);
            break;
        default:
            break;
        }
    }

    // 200 pixels of space before the closing title.
    yCursor += 200;
    AddTitle(GetGameString(STR_CREDITS_CLOSING_TITLE), false);
    // Scrolling stops kEndMargin pixels before the content's end. A final yCursor of 5000 gives a
    // maximum of 4650.
    scrollMaximum = yCursor - kEndMargin;
    // Only a reset moves the minimum, to the start scroll. Language reloads and the e cheat keep
    // the old minimum and the current scroll.
    if (reset)
        scrollMinimum = static_cast<int>(scroll);
    if (Lumo::gApp != nullptr)
        Lumo::gApp->ResetUpdateTimer(false);
}

CreditsLine& CreditsScreen::Append(CreditsLine line) {
    // The height is measured once here. Draw uses it both to skip lines off screen and as the text
    // box height.
    line.height = MeasureText(line.font, line.text, line.width, line.lineSpacing);
    lines.push_back(std::move(line));
    // The returned reference stays valid only until the next push_back, so callers read it before
    // appending again.
    return lines.back();
}

void CreditsScreen::AddTitle(const Lumo::UniString& text, bool underline) {
    CreditsLine line;
    line.font = FONT_TITLE;
    line.x = 0;
    line.y = yCursor;
    line.width = 800;
    line.justification = 0;
    line.text = text;
    line.underline = underline;
    const CreditsLine& added = Append(std::move(line));
    // A title leaves 20 pixels below itself.
    yCursor = added.y + added.height + 20;
}

void CreditsScreen::AddLine(const Lumo::UniString& text, int justification, int extra, int color, Lumo::Font* font) {
    CreditsLine line;
    // A null font falls back to the label font, and a colour of -1 means brown.
    line.font = font != nullptr ? font : FONT_LABEL;
    line.color = Packed(color == -1 ? kBrown : color);
    line.x = 40;
    line.y = yCursor;
    line.width = 720;
    line.justification = justification;
    line.text = text;
    const CreditsLine& added = Append(std::move(line));
    yCursor = added.y + added.height + extra;
    // The medium font's lines sit closer.
    if (added.font != nullptr && added.font == FONT_MEDIUM)
        yCursor -= 4;
}

void CreditsScreen::AddSubLine(const Lumo::UniString& text, bool big) {
    // big leaves 20 pixels after the line, otherwise 5.
    AddLine(text, 0, big ? 20 : 5, kBlack, FONT_MEDIUM);
}

void CreditsScreen::AddPortrait(Lumo::Image* image, const Lumo::UniString& name, const Lumo::UniString& role,
                                const Lumo::UniString& alternateRole) {
    CreditsLine nameLine;
    if (image != nullptr) {
        nameLine.image = image;
        nameLine.imageX = 20;
        // The picture sits at x 20, starting 20 pixels below the name's top, and shows its first
        // cel.
        nameLine.imageY = yCursor + 20;
        nameLine.imageCel = 0;
    }
    nameLine.font = FONT_TITLE;
    nameLine.text = name;
    // The name starts at x 200, or further right for a picture wider than 160. A 190-wide picture
    // puts it at 230.
    nameLine.x = image != nullptr ? std::max(200, image->GetWidth() + 40) : 200;
    nameLine.y = yCursor;
    nameLine.width = 780 - nameLine.x;
    nameLine.justification = -1;
    // Copied, not referenced, because the role line's Append may reallocate lines and invalidate a
    // reference.
    const CreditsLine named = Append(std::move(nameLine));

    CreditsLine roleLine;
    roleLine.font = FONT_LABEL;
    roleLine.color = Packed(kBrown);
    // Expert mode uses the alternate role when one exists; otherwise the normal role is kept.
    roleLine.text = expert && !alternateRole.IsEmpty() ? alternateRole : role;
    roleLine.x = named.x;
    roleLine.y = named.y + named.height + 10;
    roleLine.width = named.width - 20;
    roleLine.justification = -1;
    const CreditsLine& roled = Append(std::move(roleLine));

    // The block ends 50 pixels below whichever is lower, the role text or the picture's first cel.
    const int pictureBottom = image != nullptr ? named.imageY + image->GetCelHeight() : 0;
    yCursor = std::max(roled.y + roled.height, pictureBottom) + 50;
}

void CreditsScreen::AddPortraitById(Lumo::Image* image, int id) {
    // Portrait strings come in triples: the name at id, the role at id + 1 and the expert role at
    // id + 2.
    AddPortrait(image, GetGameString(id), GetGameString(id + 1), GetGameString(id + 2));
}

void CreditsScreen::AddCastBlock() {
    AddTitle(GetGameString(STR_CAST_TITLE), false);
    // Expert mode replaces the intro and the cast list with a single expert intro.
    if (expert) {
        AddLine(GetGameString(STR_CAST_EXPERT_INTRO), -1, 20, kBrown, FONT_LABEL);
    } else {
        AddLine(GetGameString(STR_CAST_INTRO), -1, 20, kBrown, FONT_LABEL);
        for (int id = STR_CAST_FIRST_LINE; id <= STR_CAST_LAST_LINE; ++id)
            AddLine(GetGameString(id), -1, 20, kBlack, FONT_LABEL);
    }
    yCursor += 50;
    AddTitle(GetGameString(STR_CREDITS_OUR_CUSTOMERS), true);
    yCursor += 30;

    struct Portrait {
        Lumo::Image* image;
        int id;
    };
    const Portrait portraits[] = {
        {IMAGE_CUSTOMER_RED, STR_PORTRAIT_REGULAR},
        {IMAGE_CUSTOMER_BIZCHICK, STR_PORTRAIT_BUSINESSWOMAN},
        {IMAGE_CUSTOMER_COWBOY, STR_PORTRAIT_COWBOY},
        {IMAGE_CUSTOMER_COWGIRL, STR_PORTRAIT_COWGIRL},
        {IMAGE_CUSTOMER_BIZDUDE, STR_PORTRAIT_BUSINESSMAN},
        {IMAGE_CUSTOMER_PUNK, STR_PORTRAIT_PUNK},
        {IMAGE_CUSTOMER_CLOWN, STR_PORTRAIT_CLOWN},
        {IMAGE_CUSTOMER_SCHOOLGIRLS, STR_PORTRAIT_SCHOOLGIRLS},
        {IMAGE_CUSTOMER_MOMANDKID, STR_PORTRAIT_MOM_AND_KID},
        {IMAGE_CUSTOMER_SPORTSFAN, STR_PORTRAIT_SPORTS_FAN},
        {IMAGE_CUSTOMER_SPORTSCHICK, STR_PORTRAIT_SOFTBALL_PLAYER},
        {IMAGE_CUSTOMER_HIPPY, STR_PORTRAIT_HIPPIE},
        {IMAGE_CUSTOMER_SURFER, STR_PORTRAIT_SURFER},
        {IMAGE_CUSTOMER_SUMO, STR_PORTRAIT_SUMO_WRESTLER},
    };
    for (const Portrait& portrait : portraits)
        AddPortraitById(portrait.image, portrait.id);
    // This portrait appears only in expert mode and has no alternate role.
    if (expert)
        AddPortrait(IMAGE_STORY_CREDIT_ALIENS_2, GetGameString(STR_PORTRAIT_FOLKS_BACK_HOME),
                    GetGameString(STR_PORTRAIT_FOLKS_BACK_HOME_ROLE), Lumo::UniString());
    AddPortraitById(IMAGE_STORY_CREDIT_ALIENS, STR_PORTRAIT_VISITORS);

    yCursor += 10;
    AddTitle(GetGameString(STR_CREDITS_BEHIND_THE_COUNTER), false);
    AddLine(GetGameString(expert ? STR_CREDITS_ROBOTS_EXPERT : STR_CREDITS_ROBOTS), -1, 10, kBrown, FONT_LABEL);
    yCursor += 20;
    AddLine(GetGameString(STR_CREDITS_THANK_YOU), -1, 10, kBrown, FONT_LABEL);
    yCursor += 20;
}

void CreditsScreen::Update() {
    Widget::Update();
    // A language reload rebuilds the text but keeps the scroll and the expert flag.
    if (LocalizationReloaded)
        BuildText(false, false);
    // Without focus nothing scrolls or repaints.
    if (Lumo::gApp == nullptr || !Lumo::gApp->mHasFocus)
        return;
    // Scrolls 0.2 pixels per update up to scrollMaximum. It pauses while the overlay reports a
    // touch index of 0 or more.
    if ((scrollOverlay == nullptr || scrollOverlay->touchIndex < 0) && scroll < scrollMaximum)
        scroll += 0.2f;
    MarkDirty();
}

void CreditsScreen::Draw(Lumo::Graphics* g) {
    g->SetColor(Lumo::Color(0xEF, 0xE1, 0xC1));
    g->FillRect(0, 0, width, height);
    // top and bottom bound the 600 pixels of content in view. Lines wholly outside them are not
    // drawn.
    const int top = static_cast<int>(scroll);
    const int bottom = static_cast<int>(scroll + 600);
    // Translating by -top maps content y to screen y; the last translate undoes it.
    g->Translate(0, -top);
    for (const CreditsLine& line : lines) {
        // A line without a font draws no text, but its picture below is still drawn.
        if (line.font != nullptr && line.y <= bottom && line.y + line.height >= top) {
            g->SetFont(line.font);
            g->SetColor(line.color);
            int widest = 0;
            g->WriteWordWrapped(Lumo::Rect(line.x, line.y, line.width, line.height), line.text, line.lineSpacing,
                                line.justification, &widest);
            if (line.underline) {
                g->SetColor(Packed(kBrown));
                // The underline is centred on the widest wrapped row, 4 pixels thick and 5 pixels
                // above the line's bottom.
                g->FillRect(line.x + (line.width - widest) / 2, line.y + line.height - 5, widest, 4);
            }
        }
        if (line.image != nullptr) {
            // A cel index of 0 or more draws that cel; a negative index draws the whole image.
            const Lumo::Rect source = line.imageCel >= 0
                                          ? line.image->GetCelRect(line.imageCel)
                                          : Lumo::Rect(0, 0, line.image->GetWidth(), line.image->GetHeight());
            if (line.imageY <= bottom && line.imageY + source.height >= top) {
                // The portrait and its frame are drawn with whatever texture filter the 3-D device has in force.
                const bool filterSwitch = Lumo::X3DBlitFilterSwitch;
                // Cleared for the portrait and restored afterwards, so later drawing keeps the
                // previous setting.
                Lumo::X3DBlitFilterSwitch = false;
                g->SetColor(Lumo::Color(255, 255, 255));
                // A white backing fills the cel's area, and the picture is drawn one pixel lower
                // on top of it.
                g->FillRect(line.imageX, line.imageY, source.width, source.height);
                g->DrawImage(line.image, line.imageX, line.imageY + 1, source);
                if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
                    g->DrawImageBox(Lumo::Rect(line.imageX - 9, line.imageY - 9, source.width + 21, source.height + 21),
                                    IMAGE_DIALOG_INNER_WINDOW);
                Lumo::X3DBlitFilterSwitch = filterSwitch;
            }
        }
    }
    g->Translate(0, top);
    g->SetColor(Lumo::Color(0, 0, 0));
    // The black bars are painted after the content, so scrolled text passes under the top and
    // bottom 60 pixels.
    g->FillRect(0, 0, width, 60);
    g->FillRect(0, height - 60, width, 60);
}

void CreditsScreen::KeyChar(int character) {
    // These keys work only in cheat mode: e toggles expert, m and n jump 200 pixels within the
    // scroll range, q quits, and r rebuilds from scratch.
    if (!IsCheatMode())
        return;
    // Lower-cased so the upper-case letters work too.
    const int key = static_cast<int>(Lumo::AsciiToLower(static_cast<uint32_t>(character)));
    if (key == 'e') {
        expert = !expert;
        BuildText(false, false);
    } else if (key == 'm') {
        scroll = std::max(scroll - 200, static_cast<float>(scrollMinimum));
    } else if (key == 'n') {
        scroll = std::min(scroll + 200, static_cast<float>(scrollMaximum));
    } else if (key == 'q') {
        if (app != nullptr)
            app->QuitToMainMenu();
    } else if (key == 'r') {
        BuildText(true, true);
    }
}

void CreditsScreen::KeyDown(int key) {
    // The back key leaves only where the device has one. Every other key goes to the widget base.
    if (HasHardwareBackKey() && key == kBackKey && app != nullptr) {
        app->QuitToMainMenu();
        return;
    }
    Widget::KeyDown(key);
}

void CreditsScreen::OnClick(int id) {
    if (id == BUTTON_CREDITS_BACK && app != nullptr)
        app->QuitToMainMenu();
}

// Adds the drag delta and clamps it to the scroll range. It returns false at either limit, true
// when the scroll moved freely. Scroll 10 with minimum 10 and a delta of -3 stays at 10 and
// returns false.
bool CreditsScreen::OnTouchScroll(float delta) {
    scroll += delta;
    if (scroll <= scrollMinimum) {
        scroll = static_cast<float>(scrollMinimum);
        return false;
    }
    if (scroll >= scrollMaximum) {
        scroll = static_cast<float>(scrollMaximum);
        return false;
    }
    return true;
}

} // namespace Mervale
