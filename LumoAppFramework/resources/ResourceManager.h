// The application's resource manager: images, sounds and fonts declared in the XML manifest
// ("properties/resources.xml") in named groups, loaded a group at a time or one resource per step (the loading
// thread), looked up by id, replaced by the program, unloaded and reloaded from disk.
#pragma once

#include "base/KivParser.h"
#include "base/RefCount.h"
#include "base/StringUtils.h"
#include "base/UniString.h"
#include "base/XMLElement.h"
#include "graphics/ImageAnimInfo.h"
#include "graphics/SharedImageHandle.h"

#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Lumo {

class Font;
class Image;
class MemoryImage;
class LumoAppBase;

// The framework-wide default of the manifest's "pal" attribute; false unless the program changes it.
extern bool gPalettiseResourceImages;

// Thrown by the lookups that must succeed; the message is the manager's error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const UniString& message);
    const UniString& GetMessage() const { return mMessage; }
    const char* what() const noexcept override { return mWhat.c_str(); }

private:
    UniString mMessage;
    std::string mWhat;
};

class ResourceManager : public KivParser {
public:
    enum ResType { TYPE_IMAGE = 0, TYPE_SOUND = 1, TYPE_FONT = 2 };

    // One declared resource. Records are shared through counted references by the id maps and the lists.
    class BaseRes : public RefCount {
    public:
        explicit BaseRes(ResourceManager* manager, int type);
        ~BaseRes() override;
        // Frees the loaded resource.
        virtual void DeleteResource();
        // Resets the type's settings before a redefinition takes the record over.
        virtual void ApplyConfig();

        ResourceManager* mManager;
        int mType;
        // Texture share mode handed to the loaded image or font when above 0.
        int mTextureMode = 0;
        std::string mId;
        std::string mGroup;
        std::string mPath;
        // Every attribute of the element, only while "saveattr" is on.
        AttributeMap mAttributes;
        // "!program": the program supplies it, it is never loaded from a file.
        bool mFromProgram = false;
        // "!empty": loads as an empty placeholder.
        bool mEmpty = false;
        bool mReload = false;
        // The image's pixels load on first use.
        bool mDelay = false;
        // Consecutive failed load attempts; 0 after each success.
        int mFailedAttempts = 0;
        // The text the first of those failures reported; a later attempt that fails reports it again.
        UniString mFailureText;
    };

    class ImageRes : public BaseRes {
    public:
        explicit ImageRes(ResourceManager* manager);
        ~ImageRes() override;
        void DeleteResource() override;
        void ApplyConfig() override;

        SharedImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGrid;
        std::string mVariant;
        int mTextureFlags = 0;
        bool mLookForAlphaImage = true;
        bool mPalettise = false;
        bool mNativeSurface = false;
        bool mPurgeBits = false;
        int mRows = 1;
        int mCols = 1;
        int mMinAlpha16 = 0;
        int mAlphaColor = 0xFFFFFF;
        ImageAnimInfo mAnimInfo;
    };

    class SoundRes : public BaseRes {
    public:
        explicit SoundRes(ResourceManager* manager);
        ~SoundRes() override;
        void DeleteResource() override;

        // Id in the sound manager: -1 not loaded, -2 loaded as empty or failed during a reload.
        int mSoundId = -1;
        // Negative leaves the sound's base volume alone.
        double mVolume = -1.0;
        // 0 leaves the sound's base pan alone.
        int mPan = 0;
    };

    class FontRes : public BaseRes {
    public:
        explicit FontRes(ResourceManager* manager);
        ~FontRes() override;
        void DeleteResource() override;

        Font* mFont = nullptr;
        // The image of a strip-image font; owned.
        MemoryImage* mStripImage = nullptr;
        std::string mImagePath;
        std::string mTags;
        float mScale = 1.0f;
        bool mPurgeBits = false;
        bool mSystemFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        int mShadowX = 0;
        int mShadowY = 0;
        int mShadowColor = 0;
        int mOutlineColor = 0;
        int mPointSize = 0;
        int mOutline = 0;
    };

    using ResPtr = RefCountPtr<BaseRes>;
    using ResList = std::vector<ResPtr>;
    using ResMap = std::map<std::string, ResPtr>;

    explicit ResourceManager(LumoAppBase* app);
    ~ResourceManager() override;

    // Parsing (the manifest language).

    // Remembers the path and parses it once; false with the reason in the error text.
    bool ParseResourcesFile(const std::string& path);
    // Parses again (the remembered path when empty) with redefinition allowed, offering a retry on errors.
    bool ReparseResourcesFile(const std::string& path);
    void SetParamSub(const std::string& name, const std::string& value);
    void RemoveParamSub(const std::string& name);
    void ClearParamSubs();
    // The attributes saved for an image id, or an empty map.
    const AttributeMap& GetImageAttributes(const std::string& id) const;

    // The document: a "ResourceManifest" of groups, defaults and parameter substitutions.
    virtual void ParseResourceManifest();
    // Reads the attributes every resource element shares into the record (a fresh one of the element's type)
    // and files it under its id; returns the record that holds the element's data (an earlier one when a
    // reparse redefines the id).
    virtual BaseRes* ParseCommonResAttributes(BaseRes* record, ResMap& ids);
    virtual void ParseSoundResource();
    virtual void ParseImageResource();
    virtual void ParseFontResource();
    virtual void ParseSetDefaults();
    virtual void ParseSetParamSub();
    [[noreturn]] virtual void InvalidSection(const std::string& name);
    virtual void ParseResources();

    // Loading.

    virtual bool DoLoadImage(ImageRes* record);
    virtual bool DoLoadFont(FontRes* record);
    virtual bool DoLoadSound(SoundRes* record, int wantedId);
    // Loads the next resource of the current group; true when one was loaded and more may follow, false at the
    // end of the group or after a failure (HadError tells which).
    virtual bool LoadNextResource();
    // Called after every successful load.
    virtual void ResourceLoaded(BaseRes* record);
    // Makes the group current and puts the cursor on its first record; clears the error.
    virtual void StartLoadResources(const std::string& group);
    // Loads every resource of the group not loaded yet; false with the error text on a failure.
    virtual bool LoadResources(const std::string& group);

    // Lookups that must succeed: they never load, and throw ResourceManagerException for an unknown or unloaded
    // id (a "!program" record gives empty / -1 / null instead while missing program resources are allowed).
    virtual SharedImageHandle GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);
    // Frees the loaded resources of the group (every group when empty) and marks it not loaded.
    virtual void DeleteResources(const std::string& group);

    // Lookups that load on demand (except "!program" records), and lookups of what is loaded.
    SharedImageHandle GetImage(const std::string& id);
    SharedImageHandle GetImageIfLoaded(const std::string& id);
    int GetSound(const std::string& id);
    int GetSoundIfLoaded(const std::string& id);
    Font* GetFont(const std::string& id);
    Font* GetFontIfLoaded(const std::string& id);
    // The record takes the image (null: unloads), which it then owns; false for an unknown id.
    bool ReplaceImage(const std::string& id, Image* image);
    bool ReplaceSound(const std::string& id, int soundId);
    bool ReplaceFont(const std::string& id, Font* font);
    bool ReplaceImage(const std::string& id) { return ReplaceImage(id, nullptr); }
    bool ReplaceSound(const std::string& id) { return ReplaceSound(id, -1); }
    bool ReplaceFont(const std::string& id) { return ReplaceFont(id, nullptr); }

    // Groups.
    bool IsGroupLoaded(const std::string& group) const;
    // Records of the group (exact name) not from the program; every record of the maps for an empty name.
    int GetNumResources(const std::string& group) const;
    int GetNumImages(const std::string& group) const;
    int GetNumSounds(const std::string& group) const;
    int GetNumFonts(const std::string& group) const;
    // Every declared record in declaration order.
    const ResList& GetAllResources() const { return mAllResources; }
    // The group's records in declaration order, or null for an unknown group.
    ResList* GetGroupResources(const std::string& group);
    void ReleaseGroupImageMemory(const std::string& group);
    void DeleteGroupImageExtraData(const std::string& group);
    void SetAllowMissingProgramResources(bool allow) { mAllowMissingProgramResources = allow; }
    // Parses the manifest again and reloads the records marked "reload" (every record with all); a resource
    // that fails gets a stand-in and is listed in the error text. False only when the manifest fails to parse.
    bool ReloadResources(bool all);
    // A plain-text listing of the current group and the load cursor.
    void DumpCurrentGroup(std::string& out) const;

    LumoAppBase* mApp;

protected:
    void HandleDocument() override;

private:
    int CountResources(const std::string& group, int type) const;
    bool IsLoaded(const BaseRes& record) const;
    // A load failure: reports the text (or the record's first failure text) through Fail; false.
    bool FailLoad(BaseRes* record, const UniString& text);
    // Counts a failed attempt of the record and reports per the threshold; false.
    bool FailCounted(BaseRes* record, const UniString& text);
    [[noreturn]] void ThrowNotFound(const char* kind, const std::string& id);
    void ReadIntList(const std::string& text, std::vector<int32_t>& list);

    std::set<std::string, LessNoCase> mLoadedGroups;
    AttributeMap mParamSubs;
    std::string mPlatformName = "pc";
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::string mManifestPath;
    std::string mCurrentGroup;
    std::string mDefaultPath;
    std::string mIdPrefix;
    bool mDefaultPalettise = false;
    bool mDefaultPurgeBits = false;
    bool mDefaultDelay = false;
    bool mDefaultReload = false;
    bool mSaveAttributes = false;
    int mDefaultTextureMode = 0;
    bool mAllowMissingProgramResources = false;
    bool mAllowRedefinition = false;
    int mFailureReportThreshold = 1;
    ResList mAllResources;
    std::map<std::string, ResList, LessNoCase> mGroupLists;
    ResList* mCurrentList = nullptr;
    size_t mLoadCursor = 0;
};

} // namespace Lumo
