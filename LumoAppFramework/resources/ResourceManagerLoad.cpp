// The loading half of the resource manager: turning records into images, sounds and fonts, group loading step
// by step, lookups, replacements, group queries and the reload from disk.
#include "resources/ResourceManager.h"

#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"
#include "base/StringUtils.h"
#include "graphics/Font.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/NativeImage.h"
#include "graphics/SysFont.h"
#include "imagelib/ImageLoadRequest.h"

#include <algorithm>

namespace Lumo {

namespace {

// A new image of the display's kind, or a plain in-memory one on a platform without its own.
NativeImage* NewBlankImage(LumoAppBase* app, int width, int height) {
    NativeImage* image = app->NewImageOrPlain();
    image->Create(width, height);
    return image;
}

} // namespace

// A sound counts as loaded whenever its id is not -1, so -2 (empty, or failed during a reload)
// also counts and LoadNextResource skips it. Any type other than image or sound is read as a font.
bool ResourceManager::IsLoaded(const BaseRes& record) const {
    switch (record.mType) {
    case TYPE_IMAGE:
        return static_cast<const ImageRes&>(record).mImage.GetEntryImage() != nullptr;
    case TYPE_SOUND:
        return static_cast<const SoundRes&>(record).mSoundId != -1;
    default:
        return static_cast<const FontRes&>(record).mFont != nullptr;
    }
}

bool ResourceManager::FailLoad(BaseRes* record, const UniString& text) {
    // A record that keeps failing reports what its first failure said, every time it is asked again, so that
    // a group that failed part-way never passes for loaded.
    if (record->mFailureText.IsEmpty())
        record->mFailureText = text;
    return Fail(record->mFailureText);
}

// Below the threshold the attempt returns false without setting any error. For example, with a
// threshold of 3 the first two failures of a record are silent and the third reports through
// FailLoad. With the default of 1, every failure reports.
bool ResourceManager::FailCounted(BaseRes* record, const UniString& text) {
    ++record->mFailedAttempts;
    if (record->mFailedAttempts < mFailureReportThreshold)
        return false;
    return FailLoad(record, text);
}

// The default hook does nothing; it runs after every successful DoLoadImage, DoLoadSound and
// DoLoadFont, so an override sees each load once it has finished.
void ResourceManager::ResourceLoaded(BaseRes*) {}

// An "!empty" record gets a 1x1 blank image. Any other record builds a load request from its
// settings and asks the application for a shared image. Both paths then share the post-processing
// below.
bool ResourceManager::DoLoadImage(ImageRes* record) {
    MemoryImage* image = nullptr;
    bool hasBuffer = true;
    if (record->mEmpty) {
        image = NewBlankImage(mApp, 1, 1);
        record->mImage = image;
        // The blank image is not in the shared cache, so the handle is marked as owning it.
        record->mImage.mOwnsUnshared = true;
    } else {
        ImageLoadRequest request(record->mPath, true);
        request.mAlphaColor = uint32_t(record->mAlphaColor);
        request.mLoadOnFirstUse = record->mDelay;
        request.mLookForUnderscoreAlpha = record->mLookForAlphaImage;
        // An explicit alpha image wins over an alpha grid. Only the grid passes rows and columns,
        // so the alpha file is split the same way as the image.
        if (!record->mAlphaImage.empty()) {
            request.mAlphaFileName = record->mAlphaImage;
        } else if (!record->mAlphaGrid.empty()) {
            request.mAlphaFileName = record->mAlphaGrid;
            request.mGridColumns = record->mCols;
            request.mGridRows = record->mRows;
        }
        SharedImageHandle handle = mApp->GetSharedImage(request, record->mVariant, nullptr, true);
        image = handle.GetMemoryImage();
        // A missing image is a counted failure, so it may be silent below the report threshold.
        if (!image)
            return FailCounted(record, Format("Failed to load image: %s", record->mPath.c_str()));
        const ImageLoadRequest* kept = image->mLoadRequest;
        // A failed alpha file is reported at once through FailLoad, with the reason kept on the
        // image's request, whatever the threshold.
        if (kept && !kept->mAlphaFileName.empty() && !kept->mErrorText.empty())
            return FailLoad(record, Format("Failed to load image: %s\r\n\r\nReason: %s", record->mPath.c_str(),
                                           kept->mErrorText.c_str()));
        // An image whose pixels are not present yet, for example one loaded on first use, has no
        // buffer. It is neither committed nor purged here, and its palettising is deferred.
        hasBuffer = image->HasAnyBuffer();
        if (hasBuffer)
            image->CommitBits();
        // The record takes the handle only after the checks above, so a failed load leaves the
        // handle empty and IsLoaded false.
        record->mImage = handle;
    }

    image->mPurgeRequested = record->mPurgeBits;
    if (record->mTextureMode > 0)
        image->SetTextureShareMode(record->mTextureMode);
    NativeImage* native = dynamic_cast<NativeImage*>(image);
    // A native surface is always committed. Only a native image without alpha is made resident
    // there, and it then also asks for its memory copy to be purged.
    if (record->mNativeSurface) {
        image->CommitBits();
        if (!image->mHasAlpha && native) {
            native->mNativeResident = true;
            image->mPurgeRequested = true;
        }
    }
    // Palettising waits, through a flag, while the pixels live on the native surface or are
    // absent; otherwise it runs now.
    if (record->mPalettise) {
        if ((native && native->mNativeResident) || !hasBuffer)
            image->mPalettiseWanted = true;
        else
            image->Palettise();
    }
    image->mTextureFlags = uint32_t(record->mTextureFlags);
    // The image gets its own copy of the animation info, and any copy it already held is deleted.
    if (record->mAnimInfo.mType != ANIM_NONE) {
        delete image->mAnimInfo;
        image->mAnimInfo = new ImageAnimInfo(record->mAnimInfo);
    }
    image->mRows = record->mRows;
    image->mColumns = record->mCols;
    // Bits are purged only when a buffer exists. The alpha threshold is set only on images that
    // keep their bits.
    if (image->mPurgeRequested) {
        if (hasBuffer)
            image->PurgeBits();
    } else {
        image->mAlphaThreshold = record->mMinAlpha16;
    }
    // A success resets the count and the saved text, so the next failure reports its own text and
    // counts from 1 again.
    record->mFailedAttempts = 0;
    record->mFailureText.Clear();
    ResourceLoaded(record);
    return true;
}

// An "!empty" sound gets -2, which counts as loaded but is never a sound manager id. A wantedId of
// 0 or more asks for that exact slot; a reload uses this to keep a sound's id.
bool ResourceManager::DoLoadSound(SoundRes* record, int wantedId) {
    if (record->mEmpty) {
        record->mSoundId = -2;
        return true;
    }
    SoundManager* sounds = mApp->mSoundManager;
    if (!sounds)
        return FailLoad(record, Format("Failed to load sound: %s", record->mPath.c_str()));
    // Begin and End bracket the load, and they are also paired on failure, before the error is
    // reported.
    sounds->BeginLoadSounds();
    int id = -1;
    if (wantedId >= 0)
        id = sounds->LoadSound(wantedId, record->mPath) ? wantedId : -1;
    else
        id = sounds->LoadSound(record->mPath);
    sounds->EndLoadSounds();
    // When no free id is left, that is reported instead of the file. Sound failures always go
    // through FailLoad and never count attempts.
    if (id < 0) {
        if (sounds->GetFreeSoundId() < 0)
            return FailLoad(record, UniString("Out of free sound ids"));
        return FailLoad(record, Format("Failed to load sound: %s", record->mPath.c_str()));
    }
    // A negative volume or a zero pan leaves the sound manager's base values untouched.
    if (record->mVolume >= 0)
        sounds->SetBaseVolume(id, record->mVolume);
    if (record->mPan != 0)
        sounds->SetBasePan(id, record->mPan);
    record->mSoundId = id;
    record->mFailureText.Clear();
    ResourceLoaded(record);
    return true;
}

// The font comes from the first source that applies, in this order: a system font, a strip image,
// a descriptor at the path, or a copy of another font when the path starts with "!ref:".
bool ResourceManager::DoLoadFont(FontRes* record) {
    Font* font = nullptr;
    if (record->mSystemFont) {
        SysFont* system =
            new SysFont(record->mPath, record->mPointSize, record->mBold, record->mItalic, record->mUnderline);
        // A shadow is on when either offset is nonzero; for example, offsets 0,2 draw it two
        // pixels down.
        system->mShadow = record->mShadowX != 0 || record->mShadowY != 0;
        system->mShadowOffsetX = record->mShadowX;
        system->mShadowOffsetY = record->mShadowY;
        system->mOutlineWidth = record->mOutline;
        system->mOutlineColor = Color(uint32_t(record->mOutlineColor));
        system->mShadowColor = Color(uint32_t(record->mShadowColor));
        font = system;
    } else if (!record->mImagePath.empty()) {
        ImageLoadRequest request(record->mImagePath, true);
        // The old strip image is deleted only once the new one has loaded, so a failure keeps the
        // previous strip.
        MemoryImage* strip = mApp->GetImage(request, true, true);
        if (!strip)
            return FailLoad(record, Format("Failed to load image: %s", record->mImagePath.c_str()));
        // The font draws from the strip image; the record owns it.
        delete record->mStripImage;
        record->mStripImage = strip;
        font = new ImageFont(strip, record->mPath);
    } else if (record->mPath.compare(0, 5, "!ref:") != 0) {
        font = new ImageFont(mApp, record->mPath, ImageFont::sUseDescriptorCache);
    } else {
        // For example, "!ref:Title" looks up "Title" in the font map. That font must already be
        // loaded, because it is not loaded on demand here. A missing font is a counted failure.
        const std::string target = record->mPath.substr(5);
        auto found = mFontMap.find(target);
        Font* original = found == mFontMap.end() ? nullptr : static_cast<FontRes*>(found->second.Get())->mFont;
        if (!original)
            return FailCounted(record, UniString("Ref font not found: ") + UniString(target));
        // The copy is a separate font that this record deletes on its next load.
        font = original->Duplicate();
    }
    if (ImageFont* imageFont = dynamic_cast<ImageFont*>(font)) {
        // Only image fonts are checked for loaded data; a system font or a copy goes on unchecked.
        if (!imageFont->fontData || !imageFont->fontData->loaded) {
            delete font;
            return FailLoad(record, Format("Failed to load font: %s", record->mPath.c_str()));
        }
        bool prepare = false;
        if (record->mScale != 1.0f) {
            imageFont->SetScale(record->mScale);
            prepare = true;
        }
        if (!record->mTags.empty()) {
            // Tags are read from at most 1023 characters.
            const std::string tags = record->mTags.substr(0, 1023);
            size_t start = 0;
            // Pieces are split on comma, space, CR, LF and tab. For example, "big,,red" yields
            // "big" and "red", because the empty piece between the commas has length 0 and is
            // skipped.
            while (start < tags.size()) {
                const size_t end = tags.find_first_of(", \r\n\t", start);
                const size_t length = (end == std::string::npos ? tags.size() : end) - start;
                if (length > 0)
                    imageFont->AddTag(tags.substr(start, length));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            prepare = true;
        }
        // Scale and tags both mark the font for preparation, so it is prepared once, after both
        // are applied.
        if (prepare)
            imageFont->EnsurePrepared();
        if (record->mPurgeBits)
            imageFont->PurgeLayerImages();
        else
            imageFont->KeepLayerImages();
    }
    if (record->mTextureMode > 0)
        font->SetImageTextureShareMode(record->mTextureMode);
    // The previous font is deleted only after the new one is complete. A font installed by
    // ReplaceFont is therefore deleted by the record's next load.
    delete record->mFont;
    record->mFont = font;
    record->mFailedAttempts = 0;
    record->mFailureText.Clear();
    ResourceLoaded(record);
    return true;
}

// operator[] creates an empty list for an unknown group. The cursor then sits at its end, so
// LoadNextResource returns false at once, and GetGroupResources returns that list from then on.
void ResourceManager::StartLoadResources(const std::string& group) {
    ClearError();
    mCurrentGroup = group;
    mCurrentList = &mGroupLists[group];
    mLoadCursor = 0;
}

// The cursor advances before the load, so each call tries one record and a failed one is not
// retried by the next call. For example, with [a loaded, b, c] the first call skips a, loads b and
// leaves the cursor at 2. Program records and loaded records are passed over.
bool ResourceManager::LoadNextResource() {
    if (HadError() || !mCurrentList)
        return false;
    while (mLoadCursor < mCurrentList->size()) {
        BaseRes* record = (*mCurrentList)[mLoadCursor++];
        if (record->mFromProgram || IsLoaded(*record))
            continue;
        switch (record->mType) {
        case TYPE_IMAGE:
            return DoLoadImage(static_cast<ImageRes*>(record));
        case TYPE_SOUND:
            return DoLoadSound(static_cast<SoundRes*>(record), -1);
        default:
            return DoLoadFont(static_cast<FontRes*>(record));
        }
    }
    return false;
}

// The loop stops at the first false, which is either the end of the group or a failure. The group
// is recorded as loaded only when no error was set.
bool ResourceManager::LoadResources(const std::string& group) {
    ClearError();
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    if (HadError())
        return false;
    mLoadedGroups.insert(group);
    return true;
}

void ResourceManager::DeleteResources(const std::string& group) {
    // An empty name frees every declared record, not just those of one group.
    if (group.empty()) {
        for (BaseRes* record : mAllResources)
            record->DeleteResource();
    } else {
        auto found = mGroupLists.find(group);
        if (found != mGroupLists.end()) {
            for (BaseRes* record : found->second)
                record->DeleteResource();
        }
    }
    mLoadedGroups.erase(group);
}

// The error text is set first, so the exception message equals GetErrorText. The function never
// returns.
void ResourceManager::ThrowNotFound(const char* kind, const std::string& id) {
    Fail(Format("%s resource not found: %s", kind, id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

// An unknown id gives an empty handle without setting any error. An unloaded record is loaded here
// unless it is "!program", and a failed load also gives an empty handle.
SharedImageHandle ResourceManager::GetImage(const std::string& id) {
    auto found = mImageMap.find(id);
    if (found == mImageMap.end())
        return SharedImageHandle();
    ImageRes* record = static_cast<ImageRes*>(found->second.Get());
    if (record->mImage.IsEmpty() && !record->mFromProgram && !DoLoadImage(record))
        return SharedImageHandle();
    return record->mImage;
}

// Returns whatever the record holds and never loads; the handle is empty when nothing is loaded.
SharedImageHandle ResourceManager::GetImageIfLoaded(const std::string& id) {
    auto found = mImageMap.find(id);
    if (found == mImageMap.end())
        return SharedImageHandle();
    return static_cast<ImageRes*>(found->second.Get())->mImage;
}

SharedImageHandle ResourceManager::GetImageThrow(const std::string& id) {
    auto found = mImageMap.find(id);
    if (found != mImageMap.end()) {
        ImageRes* record = static_cast<ImageRes*>(found->second.Get());
        if (!record->mImage.IsEmpty())
            return record->mImage;
        if (record->mFromProgram && mAllowMissingProgramResources)
            return SharedImageHandle();
    }
    ThrowNotFound("Image", id);
}

// Loads only while the id is -1, so a record holding -2 returns -2 without retrying.
int ResourceManager::GetSound(const std::string& id) {
    auto found = mSoundMap.find(id);
    if (found == mSoundMap.end())
        return -1;
    SoundRes* record = static_cast<SoundRes*>(found->second.Get());
    if (record->mSoundId == -1 && !record->mFromProgram && !DoLoadSound(record, -1))
        return -1;
    return record->mSoundId;
}

int ResourceManager::GetSoundIfLoaded(const std::string& id) {
    auto found = mSoundMap.find(id);
    return found == mSoundMap.end() ? -1 : static_cast<SoundRes*>(found->second.Get())->mSoundId;
}

// Any id other than -1, including -2, counts as present and is returned.
int ResourceManager::GetSoundThrow(const std::string& id) {
    auto found = mSoundMap.find(id);
    if (found != mSoundMap.end()) {
        SoundRes* record = static_cast<SoundRes*>(found->second.Get());
        if (record->mSoundId != -1)
            return record->mSoundId;
        if (record->mFromProgram && mAllowMissingProgramResources)
            return -1;
    }
    ThrowNotFound("Sound", id);
}

Font* ResourceManager::GetFont(const std::string& id) {
    auto found = mFontMap.find(id);
    if (found == mFontMap.end())
        return nullptr;
    FontRes* record = static_cast<FontRes*>(found->second.Get());
    if (!record->mFont && !record->mFromProgram && !DoLoadFont(record))
        return nullptr;
    return record->mFont;
}

Font* ResourceManager::GetFontIfLoaded(const std::string& id) {
    auto found = mFontMap.find(id);
    return found == mFontMap.end() ? nullptr : static_cast<FontRes*>(found->second.Get())->mFont;
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
    auto found = mFontMap.find(id);
    if (found != mFontMap.end()) {
        FontRes* record = static_cast<FontRes*>(found->second.Get());
        if (record->mFont)
            return record->mFont;
        if (record->mFromProgram && mAllowMissingProgramResources)
            return nullptr;
    }
    ThrowNotFound("Font", id);
}

// The current image is freed first. With a null image the handle stays empty, so the record reads
// as unloaded and GetImage will load it from its path again.
bool ResourceManager::ReplaceImage(const std::string& id, Image* image) {
    auto found = mImageMap.find(id);
    if (found == mImageMap.end())
        return false;
    ImageRes* record = static_cast<ImageRes*>(found->second.Get());
    record->DeleteResource();
    record->mImage = image;
    record->mImage.mOwnsUnshared = true;
    return true;
}

// Passing -1 marks the sound unloaded, so the next GetSound loads it from its path; any other
// value is returned by the lookups as it is.
bool ResourceManager::ReplaceSound(const std::string& id, int soundId) {
    auto found = mSoundMap.find(id);
    if (found == mSoundMap.end())
        return false;
    SoundRes* record = static_cast<SoundRes*>(found->second.Get());
    record->DeleteResource();
    record->mSoundId = soundId;
    return true;
}

bool ResourceManager::ReplaceFont(const std::string& id, Font* font) {
    auto found = mFontMap.find(id);
    if (found == mFontMap.end())
        return false;
    FontRes* record = static_cast<FontRes*>(found->second.Get());
    record->DeleteResource();
    record->mFont = font;
    return true;
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const {
    return mLoadedGroups.count(group) != 0;
}

// The maps are indexed by the type value, so their order must match the enum, and a negative type
// counts all three maps. Group names are compared exactly here. For example, group "ui" with two
// images, one of them "!program", gives GetNumImages("ui") = 1. An empty name counts every record,
// program ones included.
int ResourceManager::CountResources(const std::string& group, int type) const {
    int count = 0;
    const ResMap* maps[] = {&mImageMap, &mSoundMap, &mFontMap};
    for (int t = TYPE_IMAGE; t <= TYPE_FONT; ++t) {
        if (type >= 0 && type != t)
            continue;
        for (const auto& entry : *maps[t]) {
            const BaseRes& record = *entry.second;
            if (group.empty() || (record.mGroup == group && !record.mFromProgram))
                ++count;
        }
    }
    return count;
}

int ResourceManager::GetNumResources(const std::string& group) const {
    return CountResources(group, -1);
}

int ResourceManager::GetNumImages(const std::string& group) const {
    return CountResources(group, TYPE_IMAGE);
}

int ResourceManager::GetNumSounds(const std::string& group) const {
    return CountResources(group, TYPE_SOUND);
}

int ResourceManager::GetNumFonts(const std::string& group) const {
    return CountResources(group, TYPE_FONT);
}

ResourceManager::ResList* ResourceManager::GetGroupResources(const std::string& group) {
    auto found = mGroupLists.find(group);
    return found == mGroupLists.end() ? nullptr : &found->second;
}

// The group's list is looked up through the case-insensitive group map. Only images that are
// loaded release their memory.
void ResourceManager::ReleaseGroupImageMemory(const std::string& group) {
    ResList* list = GetGroupResources(group);
    if (!list)
        return;
    for (BaseRes* record : *list) {
        if (record->mType == TYPE_IMAGE) {
            if (Image* image = static_cast<ImageRes*>(record)->mImage.GetEntryImage())
                image->ReleaseMemory();
        }
    }
}

// Walks every image record and compares the group exactly; an empty name covers every image.
void ResourceManager::DeleteGroupImageExtraData(const std::string& group) {
    for (const auto& entry : mImageMap) {
        ImageRes* record = static_cast<ImageRes*>(entry.second.Get());
        if (!group.empty() && record->mGroup != group)
            continue;
        if (MemoryImage* image = record->mImage.GetMemoryImage())
            image->DeleteExtraData();
    }
}

// Sounds reload immediately into their old ids. Fonts and images are all freed first, then
// unreferenced shared images are freed, and only then are they loaded again. DoLoadImage therefore
// asks the cache afresh instead of finding the old copies still held.
bool ResourceManager::ReloadResources(bool all) {
    if (!ReparseResourcesFile(mManifestPath))
        return false;
    std::string failures;
    std::vector<ImageRes*> images;
    std::vector<FontRes*> fonts;
    for (BaseRes* record : mAllResources) {
        if (!all && !record->mReload)
            continue;
        if (record->mType == TYPE_SOUND) {
            SoundRes* sound = static_cast<SoundRes*>(record);
            // Only loaded sounds are reloaded. A record holding -2 is retried with a negative
            // wantedId, so it takes a fresh id; for example, old id 5 is reloaded into slot 5.
            if (sound->mSoundId == -1)
                continue;
            const int oldId = sound->mSoundId;
            sound->DeleteResource();
            if (!DoLoadSound(sound, oldId)) {
                sound->mSoundId = -2;
                failures += sound->mId + "\r\n";
            }
        } else if (record->mType == TYPE_FONT) {
            FontRes* font = static_cast<FontRes*>(record);
            if (font->mFont) {
                font->DeleteResource();
                fonts.push_back(font);
            }
        } else {
            ImageRes* image = static_cast<ImageRes*>(record);
            if (!image->mImage.IsEmpty()) {
                image->DeleteResource();
                images.push_back(image);
            }
        }
    }
    mApp->FreeUnreferencedSharedImages();
    for (ImageRes* image : images) {
        if (DoLoadImage(image))
            continue;
        failures += image->mId + "\r\n";
        const bool grid = image->mRows > 1 || image->mCols > 1;
        NativeImage* blank = grid ? NewBlankImage(mApp, image->mCols, image->mRows) : NewBlankImage(mApp, 10, 10);
        if (grid) {
            blank->mRows = image->mRows;
            blank->mColumns = image->mCols;
        }
        image->mImage = blank;
        image->mImage.mOwnsUnshared = true;
    }
    for (FontRes* font : fonts) {
        if (DoLoadFont(font))
            continue;
        failures += font->mId + "\r\n";
        font->mFont = new SysFont("Arial", 10, false, false, false);
    }
    // Failures set the error text, listing one id per line, but the result stays true.
    if (!failures.empty())
        Fail(UniString("Failed to load resources:\r\n\r\n") + UniString(failures));
    return true;
}

// The marker follows the record at index mLoadCursor-1, the last one the cursor passed. For
// example, a cursor of 3 prints it after the third record, and a cursor of 0 never prints it.
void ResourceManager::DumpCurrentGroup(std::string& out) const {
    const size_t count = mCurrentList ? mCurrentList->size() : 0;
    out += FormatStd("About to dump %d elements from current res group name %s\r\n", int(count), mCurrentGroup.c_str());
    for (size_t i = 0; i < count; ++i) {
        const BaseRes& record = *(*mCurrentList)[i];
        out += FormatStd("%s: %s\r\n", record.mId.c_str(), record.mPath.c_str());
        if (record.mFromProgram)
            out += "     res is from program\r\n";
        else if (record.mType == TYPE_FONT)
            out += "     res is a font\r\n";
        else if (record.mType == TYPE_SOUND)
            out += "     res is a sound\r\n";
        else
            out += "     res is an image\r\n";
        if (i + 1 == mLoadCursor)
            out += "iterator has reached mCurResGroupItr\r\n";
    }
    out += "Done dumping resources\r\n";
}

} // namespace Lumo
