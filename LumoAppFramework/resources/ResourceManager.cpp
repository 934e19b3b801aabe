/*
 * Reads an XML resource manifest into image, sound and font records, grouped by their Resources
 * sections. HandleDocument drives ParseResourceManifest, which walks the top-level sections. Each
 * resource element goes through ParseCommonResAttributes. That function registers a new record in
 * its type's id map, the current group list and the list of all resources, or, on a reparse,
 * copies the data into the record already known by that id. SetDefaults and SetParamSub change
 * state that later elements read: default path, id prefix, default flags and parameter
 * substitutions.
 */
#include "resources/ResourceManager.h"

#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "base/KivException.h"
#include "base/Paths.h"
#include "graphics/Font.h"
#include "graphics/MemoryImage.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Lumo {

// Each manifest parse copies this into its default palettise setting when it starts.
bool gPalettiseResourceImages = false;

namespace {

constexpr int kMaxCelCount = 16384;

bool StartsWith(const std::string& text, const char* prefix) {
    // compare with a length past the end of text compares only what text has, so a text shorter
    // than the prefix gives false.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

ResourceManagerException::ResourceManagerException(const UniString& message)
    : mMessage(message), mWhat(message.ToUtf8()) {}

// Records.

ResourceManager::BaseRes::BaseRes(ResourceManager* manager, int type) : mManager(manager), mType(type) {}
ResourceManager::BaseRes::~BaseRes() = default;
// The base record holds nothing to free or reset.
void ResourceManager::BaseRes::DeleteResource() {}
void ResourceManager::BaseRes::ApplyConfig() {}

ResourceManager::ImageRes::ImageRes(ResourceManager* manager) : BaseRes(manager, TYPE_IMAGE) {}

ResourceManager::ImageRes::~ImageRes() {
    mImage.Release();
}

void ResourceManager::ImageRes::DeleteResource() {
    mImage.Release();
    // The handle is also replaced by an empty one, so the record no longer refers to the image.
    mImage = SharedImageHandle();
}

void ResourceManager::ImageRes::ApplyConfig() {
    // Called when a redefinition reuses an existing record, before the element's own attributes
    // are read again; the texture flags start at 0 so that the ORs below begin clean.
    mTextureFlags = 0;
    mLookForAlphaImage = true;
    mPalettise = false;
    mNativeSurface = false;
    mPurgeBits = false;
    mRows = 1;
    mCols = 1;
    mMinAlpha16 = 0;
    mAlphaColor = 0xFFFFFF;
    mAnimInfo.mType = ANIM_NONE;
}

ResourceManager::SoundRes::SoundRes(ResourceManager* manager) : BaseRes(manager, TYPE_SOUND) {}

ResourceManager::SoundRes::~SoundRes() {
    SoundRes::DeleteResource();
}

void ResourceManager::SoundRes::DeleteResource() {
    // Released only when the id is valid and the manager, application and sound manager all exist;
    // the id becomes -1 so a second call does nothing.
    if (mSoundId >= 0 && mManager && mManager->mApp && mManager->mApp->mSoundManager)
        mManager->mApp->mSoundManager->ReleaseSound(mSoundId);
    mSoundId = -1;
}

ResourceManager::FontRes::FontRes(ResourceManager* manager) : BaseRes(manager, TYPE_FONT) {}

ResourceManager::FontRes::~FontRes() {
    FontRes::DeleteResource();
}

void ResourceManager::FontRes::DeleteResource() {
    delete mFont;
    // Both pointers are nulled, so the destructor's call after an explicit DeleteResource frees
    // nothing twice.
    mFont = nullptr;
    delete mStripImage;
    mStripImage = nullptr;
}

// The manager.

ResourceManager::ResourceManager(LumoAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
    // Records release their sounds through the manager, so they go while it is whole.
    mCurrentList = nullptr;
    mGroupLists.clear();
    mAllResources.clear();
    mImageMap.clear();
    mSoundMap.clear();
    mFontMap.clear();
}

bool ResourceManager::ParseResourcesFile(const std::string& path) {
    // Kept for ReparseResourcesFile when it is given an empty path.
    mManifestPath = path;
    return ParseFile(path, false);
}

bool ResourceManager::ReparseResourcesFile(const std::string& path) {
    const bool previous = mAllowRedefinition;
    mAllowRedefinition = true;
    const bool done = ParseFile(path.empty() ? mManifestPath : path, true);
    mAllowRedefinition = previous;
    return done;
}

void ResourceManager::SetParamSub(const std::string& name, const std::string& value) {
    // Replaces an existing value of the same name.
    mParamSubs[name] = value;
}

void ResourceManager::RemoveParamSub(const std::string& name) {
    mParamSubs.erase(name);
}

void ResourceManager::ClearParamSubs() {
    mParamSubs.clear();
}

const AttributeMap& ResourceManager::GetImageAttributes(const std::string& id) const {
    // Unknown ids get a reference to one shared empty map that lives for the whole run. Attributes
    // are stored only while saveattr is on.
    static const AttributeMap empty;
    auto found = mImageMap.find(id);
    return found == mImageMap.end() ? empty : found->second->mAttributes;
}

void ResourceManager::HandleDocument() {
    ParseResourceManifest();
}

void ResourceManager::ParseResourceManifest() {
    // Every parse starts from these defaults, so a SetDefaults from an earlier parse does not
    // carry over into a reparse.
    mDefaultPath.clear();
    mIdPrefix.clear();
    mDefaultPurgeBits = false;
    mDefaultDelay = false;
    mDefaultReload = false;
    mSaveAttributes = false;
    mDefaultTextureMode = 0;
    mDefaultPalettise = gPalettiseResourceImages;

    // An XML declaration (or any processing instruction) before the root carries nothing for the manifest.
    bool more = NextElement(true);
    while (more && mElement.type == XMLElement::TYPE_INSTRUCTION)
        more = NextElement(true);
    // Anything other than processing instructions before the root, or a root with another name,
    // fails.
    if (!more || mElement.type != XMLElement::TYPE_START || mElement.value != "ResourceManifest")
        throw KivException("Expecting ResourceManifest tag");
    // The loop stops at the first element that is not a start tag and puts it back for
    // ExpectEndElement to check as the root's end.
    while (NextElement(true)) {
        if (mElement.type != XMLElement::TYPE_START) {
            PutBackElement();
            break;
        }
        const std::string name = mElement.value.ToStdString();
        if (name == "Resources") {
            mCurrentGroup = mElement.RequireAttribute("id");
            if (mCurrentGroup.empty())
                throw KivException("No id specified.");
            // operator[] creates the group list on first use; a second Resources section with the
            // same id appends to the same list.
            mCurrentList = &mGroupLists[mCurrentGroup];
            ParseResources();
        } else if (name == "SetDefaults") {
            ParseSetDefaults();
        } else if (name == "SetParamSub") {
            ParseSetParamSub();
        } else {
            // The rest of the manifest is not read.
            Fail(UniString("Invalid Section '") + mElement.value + "'");
            return;
        }
    }
    ExpectEndElement(true);
}

void ResourceManager::ParseResources() {
    for (;;) {
        // Ending the input inside a section throws, and so does text; comments and other element
        // kinds are skipped.
        if (!NextElement(true))
            throw KivException("Never got Resources end tag.");
        if (mElement.type == XMLElement::TYPE_TEXT)
            throw KivException(UniString("Element Not Expected '") + mElement.value + "'");
        // The first end element is taken as the end of Resources; its name is not checked.
        if (mElement.type == XMLElement::TYPE_END)
            return;
        if (mElement.type != XMLElement::TYPE_START)
            continue;
        const std::string name = mElement.value.ToStdString();
        if (name == "Image")
            ParseImageResource();
        else if (name == "Sound")
            ParseSoundResource();
        else if (name == "Font")
            ParseFontResource();
        else if (name == "SetDefaults")
            ParseSetDefaults();
        else if (name == "SetParamSub")
            ParseSetParamSub();
        else
            InvalidSection(name);
    }
}

void ResourceManager::InvalidSection(const std::string& name) {
    throw KivException(UniString("Invalid Section '") + UniString(name) + "'");
}

ResourceManager::BaseRes* ResourceManager::ParseCommonResAttributes(BaseRes* record, ResMap& ids) {
    // The fresh record is dropped when an earlier one takes its data over.
    ResPtr fresh(record);
    std::string path = mElement.RequireAttribute("path");
    if (mSaveAttributes)
        record->mAttributes = mElement.attributes;
    record->mReload = mElement.GetAttributeBool("reload", mDefaultReload);
    record->mDelay = mElement.GetAttributeBool("delay", mDefaultDelay);
    record->mFromProgram = false;
    record->mEmpty = false;
    // Paths starting with '!' are never resolved against the default path. Only '!program' and
    // '!empty' set a flag; other '!' paths, such as '!sys:' fonts, are kept as written.
    if (!path.empty() && path[0] == '!') {
        record->mFromProgram = path == "!program";
        record->mEmpty = path == "!empty";
    } else {
        path = ResolveRelativePath(path, mDefaultPath);
    }
    record->mPath = path;
    record->mGroup = mCurrentGroup;
    // The SetDefaults prefix goes in front of the id, so prefix 'UI' with id 'Btn' is stored and
    // looked up as 'UIBtn'.
    record->mId = mIdPrefix + mElement.RequireAttribute("id");
    record->mTextureMode = mElement.GetAttributeInt("tex", mDefaultTextureMode);

    auto found = ids.find(record->mId);
    if (found == ids.end()) {
        record->mFailedAttempts = 0;
        ids.emplace(record->mId, fresh);
        if (mCurrentList)
            mCurrentList->push_back(fresh);
        mAllResources.push_back(fresh);
        return record;
    }
    if (!mAllowRedefinition)
        throw KivException("Resource already defined.");
    BaseRes* existing = found->second;
    // Only the common fields are copied, and ApplyConfig resets the type's own settings. The
    // existing record is returned, so the caller fills in that one from the element.
    existing->mType = record->mType;
    existing->mTextureMode = record->mTextureMode;
    existing->mId = record->mId;
    existing->mGroup = record->mGroup;
    existing->mPath = record->mPath;
    existing->mAttributes = record->mAttributes;
    existing->mFromProgram = record->mFromProgram;
    existing->mEmpty = record->mEmpty;
    existing->mReload = record->mReload;
    existing->mDelay = record->mDelay;
    existing->mFailedAttempts = record->mFailedAttempts;
    existing->ApplyConfig();
    return existing;
}

void ResourceManager::ReadIntList(const std::string& text, std::vector<int32_t>& list) {
    list.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // The last field runs to the end of the text, so an empty text still gives one field.
        const std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        errno = 0;
        // strtol reads leading digits and gives 0 for a field with none, so '5,x,7' gives 5, 0, 7;
        // values outside the int32 range are clamped to its ends.
        const long value = std::strtol(field.c_str(), nullptr, 10);
        list.push_back(int32_t(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

void ResourceManager::ParseImageResource() {
    // On a redefinition this is the existing record, already reset by ApplyConfig.
    ImageRes* record = static_cast<ImageRes*>(ParseCommonResAttributes(new ImageRes(this), mImageMap));
    record->mPalettise = mDefaultPalettise;
    record->mPurgeBits = mDefaultPurgeBits;
    record->mRows = mElement.GetAttributeInt("rows", 1);
    record->mCols = mElement.GetAttributeInt("cols", 1);
    // No image is larger than 16384 pixels a side, so neither is its cel grid; a larger count would only make
    // the animation tables ask for gigabytes.
    if (record->mRows < 1 || record->mRows > kMaxCelCount || record->mCols < 1 || record->mCols > kMaxCelCount)
        throw KivException("Invalid rows or cols.");

    // Flags, alpha, variant and animation are read only when the element has some attribute
    // besides path, id, rows and cols; otherwise the record keeps the values it already has.
    bool onlyBasics = true;
    for (const auto& attribute : mElement.attributes) {
        const char* name = attribute.first.c_str();
        if (CompareNoCase(name, "path") != 0 && CompareNoCase(name, "id") != 0 && CompareNoCase(name, "rows") != 0 &&
            CompareNoCase(name, "cols") != 0)
            onlyBasics = false;
    }
    if (!onlyBasics) {
        const std::string flags = mElement.GetAttribute("flags");
        // Each word is matched as a substring anywhere in flags, case ignored. For example,
        // 'genmipmap,a8r8g8b8' sets 16 and 8, giving 24.
        if (FindNoCase(flags, "a8r8g8b8") >= 0)
            record->mTextureFlags |= 8;
        if (FindNoCase(flags, "minsubdivide") >= 0)
            record->mTextureFlags |= 1;
        if (FindNoCase(flags, "genmipmap") >= 0)
            record->mTextureFlags |= 16;
        // Only the first of these three words that is present counts.
        if (FindNoCase(flags, "screenalign") >= 0)
            record->mTextureFlags |= 0x20000;
        else if (FindNoCase(flags, "ddsurface") >= 0)
            record->mNativeSurface = true;
        else if (FindNoCase(flags, "noalpha") >= 0)
            record->mLookForAlphaImage = false;

        // pal and purgebits replace the defaults set above only on this path.
        record->mPalettise = mElement.GetAttributeBool("pal", mDefaultPalettise);
        record->mPurgeBits = mElement.GetAttributeBool("purgebits", mDefaultPurgeBits);
        const std::string alphaImage = mElement.GetAttribute("alphaimage");
        if (!alphaImage.empty())
            record->mAlphaImage = ResolveRelativePath(alphaImage, mDefaultPath);
        const std::string alphaGrid = mElement.GetAttribute("alphagrid");
        if (!alphaGrid.empty())
            record->mAlphaGrid = ResolveRelativePath(alphaGrid, mDefaultPath);
        record->mAlphaColor = mElement.GetAttributeInt("alphacolor", 0xFFFFFF);
        record->mMinAlpha16 = mElement.GetAttributeInt("minalpha16", 0);
        mElement.GetAttribute("variant", &record->mVariant);

        const std::string anim = ToLowerStd(mElement.GetAttribute("anim"));
        int type = ANIM_NONE;
        // The text is lowered first, so 'Loop' is accepted; empty or 'none' keeps ANIM_NONE, and
        // any other word throws.
        if (anim == "once")
            type = 1;
        else if (anim == "pingpong")
            type = 2;
        else if (anim == "loop")
            type = 3;
        else if (!anim.empty() && anim != "none")
            throw KivException("Invalid animation type.");
        record->mAnimInfo.mType = type;
        if (type != ANIM_NONE) {
            record->mAnimInfo.mFrameDelay = mElement.GetAttributeInt("framedelay", 1);
            const int beginDelay = mElement.GetAttributeInt("begindelay", 0);
            const int endDelay = mElement.GetAttributeInt("enddelay", 0);
            const std::string perFrame = mElement.GetAttribute("perframedelay");
            if (!perFrame.empty())
                ReadIntList(perFrame, record->mAnimInfo.mPerFrameDelays);
            const std::string frameMap = mElement.GetAttribute("framemap");
            if (!frameMap.empty())
                ReadIntList(frameMap, record->mAnimInfo.mFrameMap);
            // The frame count passed is the larger of rows and cols, so 1 row of 8 columns gives
            // 8.
            record->mAnimInfo.Compute(std::max(record->mRows, record->mCols), beginDelay, endDelay);
        }
    }
    ExpectEndElement(true);
}

void ResourceManager::ParseSoundResource() {
    SoundRes* record = static_cast<SoundRes*>(ParseCommonResAttributes(new SoundRes(this), mSoundMap));
    // Without a volume attribute the record holds -1.0.
    record->mVolume = double(mElement.GetAttributeFloat("volume", -1.0f));
    record->mPan = mElement.GetAttributeInt("pan", 0);
    ExpectEndElement(true);
}

void ResourceManager::ParseFontResource() {
    FontRes* record = static_cast<FontRes*>(ParseCommonResAttributes(new FontRes(this), mFontMap));
    record->mImagePath = mElement.GetAttribute("image");
    record->mTags = mElement.GetAttribute("tags");
    record->mScale = mElement.GetAttributeFloat("scale", 1.0f);
    record->mPurgeBits = mElement.GetAttributeBool("purgebits", mDefaultPurgeBits);
    record->mSystemFont = StartsWith(record->mPath, "!sys:");
    if (record->mSystemFont) {
        // ParseCommonResAttributes left '!sys:' paths unresolved; cutting the five-character
        // prefix leaves the system font's name.
        record->mPath = record->mPath.substr(5);
        record->mPointSize = mElement.GetAttributeInt("size", 0);
        // A missing or non-positive size throws.
        if (record->mPointSize <= 0)
            throw KivException("SysFont needs point size");
        // Present at all is enough: the value is not looked at.
        record->mBold = mElement.HasAttribute("bold");
        record->mItalic = mElement.HasAttribute("italic");
        record->mUnderline = mElement.HasAttribute("underline");
        mElement.GetAttributeInt("outline", &record->mOutline);
        mElement.GetAttributeInt("outlinecolor", &record->mOutlineColor);
        mElement.GetAttributeInt("shadowcolor", &record->mShadowColor);
        std::string shadow;
        if (mElement.GetAttribute("shadow", &shadow)) {
            int x = 0;
            int y = 0;
            // Both numbers must parse, as in '2,3'; otherwise the shadow offsets stay as they
            // were.
            if (std::sscanf(shadow.c_str(), "%d,%d", &x, &y) == 2) {
                record->mShadowX = x;
                record->mShadowY = y;
            }
        }
    }
    ExpectEndElement(true);
}

void ResourceManager::ParseSetDefaults() {
    // Parameter substitutions are applied only here, to this element's attributes, before any of
    // them is read.
    mElement.SubstituteAttributes(mParamSubs);
    std::string target;
    // A SetDefaults aimed at another platform (case ignored) is skipped whole; one with no target
    // applies on every platform.
    if (mElement.GetAttribute("target", &target) && CompareNoCase(target.c_str(), mPlatformName.c_str()) != 0) {
        ExpectEndElement(true);
        return;
    }
    std::string text;
    if (mElement.GetAttribute("path", &text)) {
        mDefaultPath = text;
        SetTrailingSlash(mDefaultPath, false);
    }
    if (mElement.GetAttribute("idprefix", &text))
        mIdPrefix = StripTrailingSlash(text);
    mElement.GetAttributeInt("tex", &mDefaultTextureMode);
    mElement.GetAttributeBool("reload", &mDefaultReload);
    mElement.GetAttributeBool("delay", &mDefaultDelay);
    mElement.GetAttributeBool("purgebits", &mDefaultPurgeBits);
    mElement.GetAttributeBool("saveattr", &mSaveAttributes);
    ExpectEndElement(true);
}

void ResourceManager::ParseSetParamSub() {
    // _force is read and then removed so it is never stored as a substitution. Without it, emplace
    // keeps an existing value of the same name, including one set by SetParamSub from code.
    const bool force = mElement.GetAttributeBool("_force", false);
    mElement.attributes.erase("_force");
    for (const auto& attribute : mElement.attributes) {
        if (force)
            mParamSubs[attribute.first] = attribute.second;
        else
            mParamSubs.emplace(attribute.first, attribute.second);
    }
    ExpectEndElement(true);
}

} // namespace Lumo
