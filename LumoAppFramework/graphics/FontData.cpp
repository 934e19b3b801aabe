/*
 * Builds a font's data in one of three ways: from a text descriptor whose parsed commands go
 * through RunCommand, from an image strip plus a metrics file, or from a single image. It can also
 * save and restore all of it as a binary cache through Sync. Layers are kept in `layers` and found
 * by upper-cased name through `layerMap`. `charMap` redirects byte codes before lookup, and
 * `mDefines` owns the values named by DEFINE while a descriptor is read. A descriptor or cache is
 * loaded first, then LoadLayerImages fetches the pictures. Release deletes the object when its
 * last reference goes, and Copy starts a new one at one reference.
 */
#include "graphics/FontData.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "base/TruncInt.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"
#include <cmath>
#include <cstdio>
#include <memory>

namespace Lumo {

namespace {

// A font with more layers than this is not a font this system makes; the bound keeps a damaged count from
// asking for memory before the stream runs out.
constexpr int32_t kMinLayerRecordBytes = 40;

// Values a command may hold once its define names are replaced. Defines are copied into the lists that name
// them, so a chain of defines naming the one before could otherwise grow without end (each line multiplying the
// size), and a descriptor is outside input.
constexpr int64_t kMaxCommandValues = int64_t(1) << 20;

// The number of values in an element as stored (every list item counted, the lists included).
int64_t TreeSize(const DataElement* element, int64_t limit) {
    // A single value counts as one.
    if (!element->isList)
        return 1;
    // The list counts itself plus every item's subtree, and the walk stops once the limit is
    // passed so a huge tree is never fully visited; (A (B C)) gives 1 + 1 + (1 + 1 + 1) = 5.
    int64_t total = 1;
    for (const DataElement* item : static_cast<const ListDataElement*>(element)->elements) {
        // Each item gets only the budget still left.
        total += TreeSize(item, limit - total);
        if (total > limit)
            break;
    }
    return total;
}

// Command words, layer names and tags all go through this, so matching ignores case.
std::string Upper(const UniString& text) {
    return ToUpperStd(text.ToStdString());
}

} // namespace

// Starts as the identity map, except that codes 160 and 1 are sent to 32 and 45; Sync sets the
// same two entries again after reading a cache.
FontData::FontData() {
    for (int i = 0; i < 256; ++i)
        charMap[i] = uint8_t(i);
    charMap[160] = 32;
    charMap[1] = 45;
}

FontData::~FontData() {
    DeleteDefines();
}

// The define values were made with new or Duplicate in RunCommand and are owned here.
void FontData::DeleteDefines() {
    for (auto& entry : mDefines)
        delete entry.second;
    mDefines.clear();
}

// Post-decrement: a count of 2 becomes 1 and the object stays; a count of 1 deletes it, after
// which the caller must not touch it.
void FontData::Release() {
    if (refCount-- == 1)
        delete this;
}

// A second Load refuses and leaves the data untouched. Otherwise it returns true even when parsing
// fails, and the parse result goes to `loaded`. The command text is cleared so an error raised
// before any command carries no line text.
bool FontData::Load(LumoAppBase* application, const std::string& path) {
    if (loaded)
        return false;
    app = application;
    mCurrentCommand.Clear();
    errorPrefix = "Font Descriptor Error in " + path + "\r\n";
    sourcePath = path;
    loaded = ParseFile(path);
    return true;
}

// Always returns false so callers can write `return Error(...)`. Without an application only the
// base handler runs; otherwise a popup shows the path and, while a command is being run, its line
// number and text.
bool FontData::Error(const UniString& message) {
    DescParser::Error(message);
    if (!app)
        return false;
    std::string text = errorPrefix + message.ToStdString();
    if (!mCurrentCommand.IsEmpty())
        text += " on Line " + std::to_string(mCurrentLine) + ":\r\n\r\n" + mCurrentCommand.ToStdString();
    app->Popup(text, false);
    return false;
}

// Codes outside 0..255 on either side are ignored without a message.
void FontData::SetCharMap(int from, int to) {
    if (from >= 0 && from <= 255 && to >= 0 && to <= 255)
        charMap[from] = uint8_t(to);
}

// Codes outside the table pass through unchanged, so wide characters are never remapped.
int FontData::MapChar(int code) const {
    if (code < 0 || code >= 256)
        return code;
    return charMap[code];
}

FontLayer* FontData::FindLayer(const std::string& name) {
    auto it = layerMap.find(name);
    return it != layerMap.end() ? it->second : nullptr;
}

// A copied layer gets its owner and name overwritten. A duplicate name is still appended to
// `layers`, but the map keeps pointing at the first layer of that name, and the error is only
// reported.
FontLayer& FontData::AddLayer(const std::string& upperName, const FontLayer* copyOf) {
    if (copyOf)
        layers.push_back(*copyOf);
    else
        layers.emplace_back(this, upperName);
    FontLayer& layer = layers.back();
    layer.owner = this;
    layer.name = upperName;
    if (!layerMap.emplace(upperName, &layer).second)
        Error("Layer Already Exists");
    return layer;
}

// Refuses before a successful load. With no application nothing is loaded and the call succeeds,
// and it stops at the first layer whose image fails.
bool FontData::LoadLayerImages(const std::string& folder) {
    if (!loaded)
        return false;
    if (!app)
        return true;
    for (FontLayer& layer : layers)
        if (!layer.LoadImage(folder))
            return false;
    return true;
}

// Returns whether any layer had to compute its bounds, logging once per call rather than once per
// layer.
bool FontData::EnsureSubPixelBounds() {
    bool computed = false;
    for (FontLayer& layer : layers)
        if (!layer.hasSubPixelBounds) {
            layer.ComputeSubPixelBounds();
            computed = true;
        }
    if (computed)
        DebugLog("*** ImageFont Missing SubPixelCharBounds: %s\n", sourcePath.c_str());
    return computed;
}

// The copy starts with one reference. Defines and the current command are not carried over, and
// each layer is re-owned by the copy and keyed by its upper-cased name.
FontData* FontData::Copy() const {
    FontData* copy = new FontData();
    copy->refCount = 1;
    copy->loaded = loaded;
    copy->app = app;
    copy->sourcePath = sourcePath;
    copy->errorPrefix = errorPrefix;
    copy->defaultPointSize = defaultPointSize;
    std::copy(charMap, charMap + 256, copy->charMap);
    for (const FontLayer& layer : layers) {
        copy->layers.push_back(layer);
        FontLayer& mine = copy->layers.back();
        mine.owner = copy;
        mine.name = ToUpperStd(mine.name);
        copy->layerMap.emplace(mine.name, &mine);
    }
    return copy;
}

// Counts like TreeSize, except that a single word naming a define counts as that define's stored
// size. With X defined as (1 2 3), the command (FOO X X) counts 1 + 1 + 4 + 4 = 10.
int64_t FontData::ExpandedSize(const DataElement* element, int64_t limit) {
    if (!element->isList) {
        const DataElement* defined = FindDefine(static_cast<const SingleDataElement*>(element)->value);
        return defined ? TreeSize(defined, limit) : 1;
    }
    int64_t total = 1;
    for (const DataElement* item : static_cast<const ListDataElement*>(element)->elements) {
        total += ExpandedSize(item, limit - total);
        if (total > limit)
            break;
    }
    return total;
}

bool FontData::RunCommand(const ListDataElement& params) {
    // Checked before anything else, so an oversized command is refused before any of it is
    // expanded or copied.
    if (ExpandedSize(&params, kMaxCommandValues) > kMaxCommandValues)
        return Error("Command Too Large");
    const std::vector<DataElement*>& p = params.elements;
    UniString word;
    if (p.empty() || p[0]->isList)
        return Error("Missing Command");
    word = static_cast<const SingleDataElement*>(p[0])->value;
    const std::string command = Upper(word);
    // The command word itself is not counted among the parameters.
    const int count = int(p.size()) - 1;

    auto badType = [this]() { return Error("Invalid Paramater Type"); };
    // Reports and fails when the number of parameters after the command word is not exactly n.
    auto expect = [&](int n) {
        if (count != n) {
            Error("Invalid Number of Parameters");
            return false;
        }
        return true;
    };
    auto single = [](const DataElement* e) -> const SingleDataElement* {
        return e->isList ? nullptr : static_cast<const SingleDataElement*>(e);
    };
    // A layer parameter: the word upper-cased and looked up; a list is refused without a message.
    auto layerParam = [&](const DataElement* e) -> FontLayer* {
        const SingleDataElement* s = single(e);
        if (!s)
            return nullptr;
        FontLayer* layer = FindLayer(Upper(s->value));
        if (!layer)
            Error("Undefined Layer");
        return layer;
    };
    // A list or an unparsable word simply fails; the caller reports the bad type.
    auto intParam = [&](const DataElement* e, int& value) {
        const SingleDataElement* s = single(e);
        return s && ParseInt(s->value, value);
    };
    auto doubleParam = [&](const DataElement* e, double& value) {
        const SingleDataElement* s = single(e);
        return s && ParseDouble(s->value, value);
    };
    // A packed 0xAARRGGBB word (no alpha bits: opaque, or clear for an added colour), or four numbers where 1
    // stands for 255.
    auto colorParam = [&](const DataElement* e, bool added, Color& color) {
        if (const SingleDataElement* s = single(e)) {
            int value = 0;
            if (!ParseInt(s->value, value))
                return false;
            const uint32_t packed = uint32_t(value);
            // 0xFF0000 becomes that colour with alpha 255, or alpha 0 for an added colour; any
            // value above 0xFFFFFF keeps all four bytes as written. In the list form, 0.5 gives
            // TruncInt(127.5).
            color = packed <= 0xFFFFFF ? Color(packed, added ? 0 : 255) : Color::FromPackedExact(packed);
            return true;
        }
        std::vector<double> values;
        if (!ElementToDoubleList(e, values) || values.size() != 4)
            return false;
        color = Color(TruncInt(values[0] * 255), TruncInt(values[1] * 255), TruncInt(values[2] * 255),
                      TruncInt(values[3] * 255));
        return true;
    };
    // Only a text of exactly one character names a code.
    auto charCode = [](const UniString& text, int& code) {
        if (text.Length() != 1)
            return false;
        code = text.CharAt(0);
        return true;
    };
    // Commands whose first parameter is a layer: the count, then the layer.
    auto layerCommand = [&](int n, FontLayer*& layer) {
        if (!expect(n))
            return false;
        layer = layerParam(p[1]);
        if (!layer) {
            badType();
            return false;
        }
        return true;
    };
    // A pointer to member lets one body serve every setter that takes a layer and one whole
    // number.
    auto layerInt = [&](int32_t FontLayer::*field) {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        int value;
        if (!intParam(p[2], value))
            return badType();
        layer->*field = value;
        return true;
    };

    // The name must be one word that is not an immediate value, and it is stored upper-cased. A
    // list value is expanded into a fresh list, a word naming an earlier define copies that
    // define, and any other word is copied as it stands.
    if (command == "DEFINE") {
        if (!expect(2))
            return false;
        const SingleDataElement* name = single(p[1]);
        if (!name || IsImmediate(name->value))
            return badType();
        const UniString key = ToUpper(name->value);
        DataElement* value = nullptr;
        if (p[2]->isList) {
            std::unique_ptr<ListDataElement> copy(new ListDataElement());
            if (!ExpandList(*static_cast<const ListDataElement*>(p[2]), *copy))
                return false;
            // Ownership leaves the unique_ptr only after expansion succeeds, so a failed expansion
            // frees the new list.
            value = copy.release();
        } else if (DataElement* defined = FindDefine(static_cast<const SingleDataElement*>(p[2])->value)) {
            value = defined->Duplicate();
        } else {
            value = p[2]->Duplicate();
        }
        // The old value is deleted before the new one is stored, so redefining a name frees the
        // earlier value.
        auto it = mDefines.find(key);
        if (it != mDefines.end()) {
            delete it->second;
            mDefines.erase(it);
        }
        mDefines[key] = value;
        return true;
    }
    // Lays one rectangle per width side by side, starting at the rectangle's x and sharing its y
    // and height. Rectangle (10 20 0 8) with widths (3 5) gives (10 20 3 8) and (13 20 5 8).
    if (command == "CREATEHORZSPANRECTLIST") {
        if (!expect(3))
            return false;
        const SingleDataElement* name = single(p[1]);
        std::vector<int> rect, widths;
        if (!name || !ElementToIntList(p[2], rect) || rect.size() != 4 || !ElementToIntList(p[3], widths))
            return badType();
        std::unique_ptr<ListDataElement> list(new ListDataElement());
        int x = rect[0];
        for (int w : widths) {
            ListDataElement* item = new ListDataElement();
            for (int v : {x, rect[1], w, rect[3]})
                item->elements.push_back(new SingleDataElement(std::to_string(v).c_str()));
            list->elements.push_back(item);
            x += w;
        }
        const UniString key = ToUpper(name->value);
        auto it = mDefines.find(key);
        if (it != mDefines.end()) {
            delete it->second;
            mDefines.erase(it);
        }
        mDefines[key] = list.release();
        return true;
    }
    if (command == "SETDEFAULTPOINTSIZE") {
        if (!expect(1))
            return false;
        int size;
        if (!intParam(p[1], size))
            return badType();
        defaultPointSize = size;
        return true;
    }
    // Parallel lists of single characters. A pair where either side is not one character is
    // skipped, the other pairs are still applied, and the type error is reported once at the end.
    if (command == "SETCHARMAP") {
        if (!expect(2))
            return false;
        std::vector<UniString> from, to;
        if (!ElementToStringList(p[1], from) || !ElementToStringList(p[2], to))
            return badType();
        if (from.size() != to.size())
            return Error("List Size Mismatch");
        bool refused = false;
        for (size_t i = 0; i < from.size(); ++i) {
            int a, b;
            if (charCode(from[i], a) && charCode(to[i], b))
                SetCharMap(a, b);
            else
                refused = true;
        }
        return refused ? badType() : true;
    }
    // Each item is two characters, the code mapped from followed by the code mapped to.
    if (command == "SETCHARMAP2") {
        if (!expect(1))
            return false;
        std::vector<UniString> pairs;
        if (!ElementToStringList(p[1], pairs))
            return badType();
        bool refused = false;
        for (const UniString& pair : pairs) {
            if (pair.Length() == 2)
                SetCharMap(pair.CharAt(0), pair.CharAt(1));
            else
                refused = true;
        }
        return refused ? badType() : true;
    }
    if (command == "CREATELAYER") {
        if (!expect(1))
            return false;
        const SingleDataElement* name = single(p[1]);
        if (!name)
            return badType();
        AddLayer(Upper(name->value), nullptr);
        return true;
    }
    // The new layer copies every field of the source layer, then takes its own name.
    if (command == "CREATELAYERFROM") {
        if (!expect(2))
            return false;
        const SingleDataElement* name = single(p[1]);
        if (!name)
            return badType();
        FontLayer* source = layerParam(p[2]);
        if (!source)
            return badType();
        AddLayer(Upper(name->value), source);
        return true;
    }
    // Tags are upper-cased and appended, so repeating the command adds to the list instead of
    // replacing it.
    if (command == "LAYERREQUIRETAGS" || command == "LAYEREXCLUDETAGS") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        std::vector<UniString> tags;
        if (!ElementToStringList(p[2], tags))
            return badType();
        std::vector<std::string>& list = command == "LAYERREQUIRETAGS" ? layer->requiredTags : layer->excludedTags;
        for (const UniString& tag : tags)
            list.push_back(Upper(tag));
        return true;
    }
    if (command == "LAYERPOINTRANGE") {
        FontLayer* layer;
        if (!layerCommand(3, layer))
            return false;
        int a, b;
        return intParam(p[2], a) && intParam(p[3], b) ? true : badType();
    }
    if (command == "LAYERSETPOINTSIZE") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        int a;
        return intParam(p[2], a) ? true : badType();
    }
    if (command == "LAYERSETHEIGHT")
        return layerInt(&FontLayer::height);
    // The file name is kept even without an application so a cache still records it. The path is
    // resolved against the descriptor's folder, and the picture is palettised only when this
    // request loaded it first, so an already shared image is left as it is.
    if (command == "LAYERSETIMAGE") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        std::string file;
        if (!ElementToString(p[2], file))
            return badType();
        layer->imageFile = file;
        if (!app)
            return true;
        const std::string path = ResolveRelativePath(file, GetPathFolder(sourcePath));
        ImageLoadRequest request(path, true);
        bool isNew = false;
        SharedImageHandle handle = app->GetSharedImage(request, std::string(), &isNew, true);
        if (handle.GetImage() == nullptr)
            return Error("Failed to Load Image");
        if (isNew)
            if (MemoryImage* memory = handle.GetMemoryImage())
                memory->Palettise();
        layer->image = handle;
        return true;
    }
    if (command == "LAYERSETDRAWMODE") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        int mode;
        // Only draw modes 0 and 1 are accepted.
        if (!intParam(p[2], mode) || (mode != 0 && mode != 1))
            return badType();
        layer->drawMode = mode;
        return true;
    }
    if (command == "LAYERSETCOLORMULT" || command == "LAYERSETCOLORADD") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        const bool added = command == "LAYERSETCOLORADD";
        Color color;
        if (!colorParam(p[2], added, color))
            return badType();
        (added ? layer->colorAdd : layer->colorMult) = color;
        return true;
    }
    if (command == "LAYERSETASCENT")
        return layerInt(&FontLayer::ascent);
    if (command == "LAYERSETASCENTPADDING")
        return layerInt(&FontLayer::ascentPadding);
    if (command == "LAYERSETLINESPACINGOFFSET")
        return layerInt(&FontLayer::lineSpacingOffset);
    if (command == "LAYERSETSPACING")
        return layerInt(&FontLayer::spacing);
    if (command == "LAYERSETBASEORDER")
        return layerInt(&FontLayer::baseOrder);
    if (command == "LAYERSETOFFSET" || command == "LAYERADDOFFSET") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        std::vector<int> offset;
        if (!ElementToIntList(p[2], offset) || offset.size() != 2)
            return badType();
        if (command == "LAYERSETOFFSET") {
            layer->offsetX = offset[0];
            layer->offsetY = offset[1];
        } else {
            // The sum is formed in 64 bits so the addition itself cannot overflow before HeldToInt
            // brings it back to int.
            layer->offsetX = HeldToInt(int64_t(layer->offsetX) + offset[0]);
            layer->offsetY = HeldToInt(int64_t(layer->offsetY) + offset[1]);
        }
        return true;
    }
    // Parallel lists of items and numbers. Widths are narrowed to 16 bits and orders and kerning
    // offsets to 8 bits, so larger numbers do not survive. Kerning items are two characters
    // (first, second), the others one.
    if (command == "LAYERSETCHARWIDTHS" || command == "LAYERSETKERNINGPAIRS" || command == "LAYERSETCHARORDERS") {
        FontLayer* layer;
        if (!layerCommand(3, layer))
            return false;
        std::vector<UniString> items;
        std::vector<int> values;
        if (!ElementToStringList(p[2], items) || !ElementToIntList(p[3], values))
            return badType();
        if (items.size() != values.size())
            return Error("List Size Mismatch");
        bool refused = false;
        for (size_t i = 0; i < items.size(); ++i) {
            int code;
            if (command == "LAYERSETKERNINGPAIRS") {
                if (items[i].Length() == 2)
                    layer->SetKerningPair(items[i].CharAt(0), items[i].CharAt(1), int8_t(values[i]));
                else
                    refused = true;
            } else if (!charCode(items[i], code)) {
                refused = true;
            } else if (command == "LAYERSETCHARWIDTHS") {
                layer->GetOrCreateChar(code).width = int16_t(values[i]);
            } else {
                layer->GetOrCreateChar(code).order = int8_t(values[i]);
            }
        }
        return refused ? badType() : true;
    }
    // MULT scales every width and adds 0.5 before truncating: 7 × 1.5 = 10.5, plus 0.5 gives 11.
    // ADD only touches characters that have a width or an image, so zero-width placeholders stay
    // at zero.
    if (command == "LAYERSETSPACINGMULT" || command == "LAYERSETSPACINGADD") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        double n;
        if (!doubleParam(p[2], n))
            return badType();
        for (CharData& c : layer->chars) {
            if (command == "LAYERSETSPACINGMULT")
                c.width = int16_t(TruncInt(c.width * n + 0.5));
            else if (c.width != 0 || c.imageRect.width != 0)
                c.width = int16_t(TruncInt(c.width + n));
        }
        return true;
    }
    // Needs the layer's image from an earlier LAYERSETIMAGE, since every rectangle is checked
    // against its size.
    if (command == "LAYERSETIMAGEMAP") {
        if (!expect(3))
            return false;
        // Without an application no image is loaded, so there is nothing to map the glyphs into.
        if (!app)
            return true;
        FontLayer* layer = layerParam(p[1]);
        if (!layer)
            return badType();
        std::vector<UniString> items;
        ListDataElement rects;
        if (!ElementToStringList(p[2], items) || !ElementToList(p[3], rects))
            return badType();
        if (items.size() != rects.elements.size())
            return Error("List Size Mismatch");
        Image* image = layer->image.GetImage();
        if (!image)
            return Error("Layer image not set");
        bool refused = false;
        for (size_t i = 0; i < items.size(); ++i) {
            int code;
            std::vector<int> r;
            if (!charCode(items[i], code) || !ElementToIntList(rects.elements[i], r) || r.size() != 4) {
                refused = true;
                continue;
            }
            // The bounds test is done in 64 bits so a huge width cannot wrap past it. A bad
            // rectangle ends the command at once, with the rectangles before it already stored.
            if (r[0] < 0 || r[1] < 0 || int64_t(r[0]) + r[2] > image->GetWidth() ||
                int64_t(r[1]) + r[3] > image->GetHeight())
                return Error("Image rectangle out of bounds");
            layer->GetOrCreateChar(code).imageRect = Rect(r[0], r[1], r[2], r[3]);
        }
        // Each layer's default height is the lowest glyph bottom over all its characters, so
        // offsets set before this command count: offsetY 2 with a rectangle height of 10 gives 12.
        int tallest = 0;
        for (const CharData& c : layer->chars)
            tallest = std::max(tallest, HeldToInt(int64_t(c.offsetY) + c.imageRect.height));
        layer->defaultHeight = tallest;
        return refused ? badType() : true;
    }
    // Parallel lists of single characters and (x y) pairs; bad entries are skipped and reported
    // once at the end.
    if (command == "LAYERSETCHAROFFSETS") {
        FontLayer* layer;
        if (!layerCommand(3, layer))
            return false;
        std::vector<UniString> items;
        ListDataElement offsets;
        if (!ElementToStringList(p[2], items) || !ElementToList(p[3], offsets))
            return badType();
        if (items.size() != offsets.elements.size())
            return Error("List Size Mismatch");
        bool refused = false;
        for (size_t i = 0; i < items.size(); ++i) {
            int code;
            std::vector<int> o;
            if (!charCode(items[i], code) || !ElementToIntList(offsets.elements[i], o) || o.size() != 2) {
                refused = true;
                continue;
            }
            CharData& c = layer->GetOrCreateChar(code);
            c.offsetX = o[0];
            c.offsetY = o[1];
        }
        return refused ? badType() : true;
    }
    // Items like "AV -2": the first two characters are the pair, spaces and tabs after them are
    // skipped, and the rest is the offset. Items of two characters or fewer are skipped, but an
    // unreadable number ends the command with its own message.
    if (command == "LAYERSETKERNINGPAIRS2") {
        FontLayer* layer;
        if (!layerCommand(2, layer))
            return false;
        std::vector<UniString> items;
        if (!ElementToStringList(p[2], items))
            return badType();
        bool refused = false;
        for (const UniString& item : items) {
            if (item.Length() <= 2) {
                refused = true;
                continue;
            }
            int i = 2;
            while (i < item.Length() && (item.CharAt(i) == ' ' || item.CharAt(i) == '\t'))
                ++i;
            int offset;
            if (!ParseInt(item.Substr(i), offset))
                return Error(UniString("InvalidKern: ") + item);
            layer->SetKerningPair(item.CharAt(0), item.CharAt(1), int8_t(offset));
        }
        return refused ? badType() : true;
    }
    return Error("Unknown Command");
}

// The layer is added before the metrics file is opened, so a missing file leaves a layer holding
// the strip while `loaded` stays false.
bool FontData::LoadFromStrip(Image* stripImage, const std::string& metricsPath) {
    if (loaded)
        return false;
    FontLayer& layer = AddLayer(std::string(), nullptr);
    layer.image = stripImage;
    const int h = stripImage ? stripImage->GetHeight() : 0;
    const int stripWidth = stripImage ? stripImage->GetWidth() : 0;
    layer.defaultHeight = h;
    layer.ascent = h;
    // A plain file of the operating system, not an archive member.
    FILE* file = std::fopen(metricsPath.c_str(), "r");
    if (!file)
        return false;
    sourcePath = metricsPath;
    short spaceWidth = 0;
    int ascent = 0;
    // The file starts with the space width and the ascent, which replaces the strip height set
    // above; without both, no glyphs are read.
    if (std::fscanf(file, "%hd%d", &spaceWidth, &ascent) == 2) {
        layer.GetOrCreateChar(32).width = spaceWidth;
        layer.ascent = ascent;
        char ch[2];
        int width = 0;
        int64_t sum = 0;
        // Each entry is one non-blank character then its width, and glyphs follow each other from
        // x 0. "A5 B7" puts A at x 0, width 5, and B at x 5, width 7.
        while (std::fscanf(file, "%1s%d", ch, &width) == 2) {
            CharData& c = layer.GetOrCreateChar(uint8_t(ch[0]));
            // A glyph whose run does not lie inside the strip has no picture (it keeps its advance): drawing it
            // would read outside the strip, and scaling it would make a picture as wide as the widths say.
            const bool inside = width > 0 && sum >= 0 && sum + width <= stripWidth;
            c.imageRect = inside ? Rect(int(sum), 0, width, h) : Rect();
            c.width = int16_t(width);
            sum += width;
        }
    }
    std::fclose(file);
    // A letter with no width borrows the other case through the char map. The test creates entries
    // for every letter of both cases.
    for (int c = 'A'; c <= 'Z'; ++c)
        if (layer.GetOrCreateChar(c).width == 0 && layer.GetOrCreateChar(c + 32).width != 0)
            SetCharMap(c, c + 32);
    for (int c = 'a'; c <= 'z'; ++c)
        if (layer.GetOrCreateChar(c).width == 0 && layer.GetOrCreateChar(c - 32).width != 0)
            SetCharMap(c, c - 32);
    loaded = true;
    return true;
}

// Marks the data loaded at once; the flag tells the layer's image handle whether it owns an
// unshared image.
void FontData::InitFromImage(Image* layerImage, bool ownsImage) {
    loaded = true;
    FontLayer& layer = AddLayer(std::string(), nullptr);
    layer.image = layerImage;
    layer.image.mOwnsUnshared = ownsImage;
    const int h = layerImage ? layerImage->GetHeight() : 0;
    layer.defaultHeight = h;
    layer.ascent = h;
}

namespace {

// The glyph record keeps offsets in 16 bits with sign and the image rectangle in 16 bits without: a glyph whose
// numbers lie outside would read back as another glyph, so such data is not written (the descriptor is then read
// each time instead).
void CheckGlyphFitsCache(const CharData& c) {
    auto fits = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
    if (!fits(c.offsetX, INT16_MIN, INT16_MAX) || !fits(c.offsetY, INT16_MIN, INT16_MAX))
        ThrowKivException("the offset of glyph %d does not fit the cache record", int(c.code));
    const Rect& r = c.imageRect;
    // The rectangle is checked only when it has width, the same test SyncLayer uses to decide
    // whether to write it.
    if (r.width > 0 && !(fits(r.x, 0, UINT16_MAX) && fits(r.y, 0, UINT16_MAX) && fits(r.width, 0, UINT16_MAX) &&
                         fits(r.height, 0, UINT16_MAX)))
        ThrowKivException("the image rectangle of glyph %d does not fit the cache record", int(c.code));
}

} // namespace

// One routine both reads and writes, so the order of the calls below is the cache layout;
// `version` selects the older layouts on reading.
void FontData::SyncLayer(DataSync& sync, FontLayer& layer, int32_t version) {
    const bool reading = sync.IsReading();
    if (version >= 6) {
        sync.SyncBool(layer.denseChars);
        sync.SyncBool(layer.hasSubPixelBounds);
        sync.FlushBits();
    }
    sync.SyncString(layer.name);
    auto syncStrings = [&sync](std::vector<std::string>& list) {
        SyncVector(sync, list, 16, [&sync](std::string& s) { sync.SyncString(s); });
    };
    syncStrings(layer.requiredTags);
    syncStrings(layer.excludedTags);
    layer.colorMult.Sync(sync);
    layer.colorAdd.Sync(sync);
    sync.SyncLong(layer.drawMode);
    sync.SyncLong(layer.offsetX);
    sync.SyncLong(layer.offsetY);
    sync.SyncLong(layer.spacing);
    // Three reserved words keep the layout; whatever is read there is dropped.
    for (int i = 0; i < 3; ++i) {
        int32_t reserved = 0;
        sync.SyncLong(reserved);
    }
    sync.SyncLong(layer.ascent);
    sync.SyncLong(layer.ascentPadding);
    if (version >= 5) {
        // Version 5 and later keep one height: the set height, or the default when none is set. On
        // reading it fills both.
        int32_t h = layer.height > 0 ? layer.height : layer.defaultHeight;
        sync.SyncLong(h);
        if (reading)
            layer.height = layer.defaultHeight = h;
    } else {
        sync.SyncLong(layer.height);
        sync.SyncLong(layer.defaultHeight);
    }
    sync.SyncLong(layer.lineSpacingOffset);
    sync.SyncLong(layer.baseOrder);
    if (version >= 6) {
        // Per glyph, seven flag bits are synced first: on writing they come from the glyph, on
        // reading from the stream. Only the fields whose flag is set follow, and the code takes
        // one byte unless it is above 255.
        SyncVector(sync, layer.chars, 8, [&sync, reading](CharData& c) {
            if (!reading)
                CheckGlyphFitsCache(c);
            bool wide = c.code > 255, kerned = !c.kerning.empty(), imaged = c.imageRect.width > 0;
            bool hasX = c.offsetX != 0, hasY = c.offsetY != 0, hasWidth = c.width != 0, hasOrder = c.order != 0;
            for (bool* bit : {&wide, &kerned, &imaged, &hasX, &hasY, &hasWidth, &hasOrder})
                sync.SyncBool(*bit);
            sync.FlushBits();
            if (wide)
                sync.SyncShort(c.code);
            else
                sync.SyncByte(c.code);
            if (kerned) {
                // Kerning goes through a byte vector, so the signed offsets travel as their
                // unsigned bytes.
                std::vector<uint8_t> bytes(c.kerning.begin(), c.kerning.end());
                SyncCharVector(sync, bytes);
                if (sync.IsReading())
                    c.kerning.assign(bytes.begin(), bytes.end());
                sync.SyncByte(c.kerningFirst);
            }
            if (imaged) {
                uint16_t r[4] = {uint16_t(c.imageRect.x), uint16_t(c.imageRect.y), uint16_t(c.imageRect.width),
                                 uint16_t(c.imageRect.height)};
                for (uint16_t& v : r)
                    sync.SyncShort(v);
                // On writing this rebuilds the same rectangle; on reading it applies what was
                // read.
                c.imageRect = Rect(r[0], r[1], r[2], r[3]);
            }
            if (hasX)
                sync.SyncShort(c.offsetX, true);
            if (hasY)
                sync.SyncShort(c.offsetY, true);
            if (hasWidth)
                sync.SyncShort(c.width);
            if (hasOrder)
                sync.SyncByte(c.order);
        });
    } else {
        SyncVector(sync, layer.chars, 32 + 8 + 6 * 32, [&sync](CharData& c) {
            std::vector<uint8_t> bytes(c.kerning.begin(), c.kerning.end());
            SyncCharVector(sync, bytes);
            c.kerning.assign(bytes.begin(), bytes.end());
            sync.SyncByte(c.code);
            sync.SyncLong(c.imageRect.x);
            sync.SyncLong(c.imageRect.y);
            sync.SyncLong(c.imageRect.width);
            sync.SyncLong(c.imageRect.height);
            sync.SyncLong(c.offsetX);
            sync.SyncLong(c.offsetY);
            int32_t width = c.width, order = c.order;
            sync.SyncLong(width);
            sync.SyncLong(order);
            c.width = int16_t(width);
            c.order = int8_t(order);
        });
    }
    // The first and last entries are taken as the lowest and highest codes, so a layer's chars are
    // kept in code order.
    if (reading && version >= 6 && !layer.chars.empty()) {
        layer.minCode = layer.chars.front().code;
        layer.maxCode = layer.chars.back().code;
    }
    sync.SyncString(layer.imageFile);
    if (version >= 6) {
        if (layer.denseChars)
            sync.SyncShort(layer.firstCode);
        // Insets go only with glyphs that have an image, the same condition as the per-glyph flag,
        // so reading and writing stay in step.
        if (layer.hasSubPixelBounds)
            for (CharData& c : layer.chars)
                if (c.imageRect.width > 0)
                    for (uint8_t& inset : c.subPixelInsets)
                        sync.SyncByte(inset);
    }
    if (!reading)
        return;
    // Version 2 caches are renumbered by position.
    if (version == 2)
        for (size_t i = 0; i < layer.chars.size(); ++i)
            layer.chars[i].code = uint16_t(i);
    // The offsets are moved into the second character's entry keyed by the first, and every layer
    // read from an old cache is treated as dense.
    if (version <= 5) {
        // Older caches kept a pair's offset in the first character's entry, indexed by the second.
        layer.denseChars = true;
        std::vector<std::vector<int8_t>> old(layer.chars.size());
        for (size_t j = 0; j < layer.chars.size(); ++j) {
            old[j].swap(layer.chars[j].kerning);
            layer.chars[j].kerningFirst = 0;
        }
        for (size_t j = 0; j < layer.chars.size(); ++j)
            for (size_t k = 0; k < old[j].size(); ++k) {
                if (old[j][k] == 0)
                    continue;
                CharData* second = layer.FindChar(int(k));
                if (second && second->code != 0)
                    second->SetKerning(layer.chars[j].code, old[j][k]);
            }
    }
}

// Writing always stores kCacheVersion; reading accepts versions 2 up to kCacheVersion and throws
// otherwise. Only versions 3 and below carry the source path.
void FontData::Sync(DataSync& sync) {
    int32_t version = kCacheVersion;
    sync.SyncLong(version);
    if (version < 2 || version > kCacheVersion)
        throw KivException("Invalid FontData version");
    sync.SyncLong(defaultPointSize);
    if (version <= 3) {
        std::string path = sourcePath;
        sync.SyncString(path);
        if (sync.IsReading())
            sourcePath = path;
    }
    sync.SyncBytes(charMap, 256);
    int32_t count = int32_t(layers.size());
    sync.SyncLong(count);
    if (sync.IsReading()) {
        // Every layer takes at least 40 bytes, so 400 bytes left allow at most 10 layers; a larger
        // count is refused before any layer is made.
        if (count < 0 || count > sync.GetReader()->BytesLeft() / kMinLayerRecordBytes)
            throw KivException("DataReader: Read past end of data.");
        layers.clear();
        layerMap.clear();
        for (int32_t i = 0; i < count; ++i) {
            layers.emplace_back(this, std::string());
            FontLayer& layer = layers.back();
            SyncLayer(sync, layer, version);
            layerMap.emplace(layer.name, &layer);
        }
        loaded = true;
        // These two entries are reset after reading, so a cache cannot change them.
        charMap[160] = 32;
        charMap[1] = 45;
    } else {
        for (FontLayer& layer : layers)
            SyncLayer(sync, layer, version);
    }
}

// A glyph that fails CheckGlyphFitsCache throws during Sync; it is caught here and nothing is
// written.
bool FontData::SaveCache(const std::string& path) {
    if (!loaded)
        return false;
    DataSync sync;
    sync.OpenWrite(1024);
    try {
        Sync(sync);
    } catch (const KivException& e) {
        LogToConsole(std::string("Font cache not written: ") + e.what());
        return false;
    }
    const DataWriter* writer = sync.GetWriter();
    if (!WriteBytesToFile(path, writer->GetData(), writer->GetLength())) {
        LogToConsole("Font cache could not be written: " + path);
        return false;
    }
    return true;
}

// Layers without an image are skipped, and so is any glyph with no width. The bounds are summed in
// 64 bits so they cannot wrap.
bool FontData::GlyphsInsideImages() {
    for (FontLayer& layer : layers) {
        Image* image = layer.image.GetImage();
        if (!image)
            continue;
        for (const CharData& c : layer.chars) {
            const Rect& r = c.imageRect;
            if (r.width <= 0)
                continue;
            if (r.x < 0 || r.y < 0 || r.height < 0 || int64_t(r.x) + r.width > image->GetWidth() ||
                int64_t(r.y) + r.height > image->GetHeight())
                return false;
        }
    }
    return true;
}

// The application and paths are set before reading so errors and image loading can use them. On a
// damaged cache the layers are dropped and false is returned.
bool FontData::LoadCache(LumoAppBase* application, const std::string& path, const std::string& imageFolder) {
    app = application;
    sourcePath = path;
    errorPrefix = "Font Descriptor Error in " + path + "\r\n";
    Buffer buffer;
    // An unreadable cache is a failed load, also when the archive lists it (such a font would have no layers).
    if (!ReadFileToBuffer(path, buffer))
        return false;
    DataSync sync;
    sync.OpenRead(buffer);
    try {
        Sync(sync);
    } catch (const KivException& e) {
        LogToConsole("Font cache " + path + " is damaged: " + e.what());
        loaded = false;
        layers.clear();
        layerMap.clear();
        return false;
    }
    // Images are looked for next to the cache unless a folder is given.
    const std::string folder = imageFolder.empty() ? GetPathFolder(path, true) : WithTrailingSlash(imageFolder);
    if (!LoadLayerImages(folder)) {
        loaded = false;
        return false;
    }
    // A glyph outside its image would make every draw read outside the layer's pixels.
    if (!GlyphsInsideImages()) {
        LogToConsole("Font cache " + path + " names a glyph outside its layer image");
        loaded = false;
        return false;
    }
    // `loaded` was set by Sync and is true here unless a later step cleared it.
    return loaded;
}

} // namespace Lumo
