// A request for a native open or save file dialog: mode, filters, texts, the settings keys of the remembered
// folder and file name, and the chosen files. This platform has no native file dialog, so Show always declines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Lumo {

class FileDialogRequest {
public:
    // mode: false (0) for an open dialog, true for a save dialog.
    explicit FileDialogRequest(bool saveMode);

    // Sets the directory mode and appends the filter ("*.*", "Directories") either way.
    void SetDirectoryMode(bool directories);
    void AddFilter(const std::string& pattern, const std::string& description);
    void SetRememberKeys(const std::string& folderKey, const std::string& nameKey);
    // The keys key + "_Dir" and key + "_Name".
    void SetRememberKey(const std::string& key);
    void SetTitle(const std::string& text);
    void SetSecondText(const std::string& text);
    void SetThirdText(const std::string& text, bool textOption);
    void SetInitialDir(const std::string& folder, bool folderOption);
    // Honoured only by an open request.
    void SetOpenModeOption(bool on);
    // Honoured only by a save request.
    void SetSaveModeOption(bool on);
    void SetInverseModeOption(bool on);
    void SetFurtherOption(bool on);
    const std::vector<std::string>& GetFileNames() const;
    // The first chosen file, or "" when none was chosen.
    std::string GetFileName() const;
    // Shows the dialog; false when no file was chosen. Always false here, and nothing changes.
    bool Show();

    bool mode;
    bool directoryMode = false;
    bool openModeOption = false;
    bool saveModeOption = false;
    bool inverseModeOption;
    bool furtherOption = false;
    std::vector<std::pair<std::string, std::string>> filters;
    std::vector<std::string> chosenFiles;
    std::string title;
    std::string secondText;
    std::string thirdText;
    std::string initialFolder;
    bool thirdTextFlag = false;
    bool initialFolderFlag = false;
    bool lastFlag = true;
    std::string folderRememberKey;
    std::string nameRememberKey;
    int reservedNumber = 0;
};

} // namespace Lumo
