/*
 * Collects the settings for a file chooser: mode, filters, remembered folder and name keys, texts,
 * an initial folder and option flags. It also holds the chosen file names afterwards. The setters
 * only store values; the open and save options apply only in their own mode.
 */
#include "widget/FileDialogRequest.h"

namespace Lumo {

// inverseModeOption starts true for open requests and false for save requests.
FileDialogRequest::FileDialogRequest(bool saveMode) : mode(saveMode), inverseModeOption(!saveMode) {}

void FileDialogRequest::SetDirectoryMode(bool directories) {
    directoryMode = directories;
    // Directory mode also adds a match-all filter described as directories.
    AddFilter("*.*", "Directories");
}

void FileDialogRequest::AddFilter(const std::string& pattern, const std::string& description) {
    filters.emplace_back(pattern, description);
}

void FileDialogRequest::SetRememberKeys(const std::string& folderKey, const std::string& nameKey) {
    folderRememberKey = folderKey;
    nameRememberKey = nameKey;
}

void FileDialogRequest::SetRememberKey(const std::string& key) {
    // A key such as "Export" becomes "Export_Dir" for the folder and "Export_Name" for the name.
    SetRememberKeys(key + "_Dir", key + "_Name");
}

void FileDialogRequest::SetTitle(const std::string& text) {
    title = text;
}

void FileDialogRequest::SetSecondText(const std::string& text) {
    secondText = text;
}

void FileDialogRequest::SetThirdText(const std::string& text, bool textOption) {
    thirdText = text;
    thirdTextFlag = textOption;
}

void FileDialogRequest::SetInitialDir(const std::string& folder, bool folderOption) {
    initialFolder = folder;
    initialFolderFlag = folderOption;
}

void FileDialogRequest::SetOpenModeOption(bool on) {
    // Ignored in save mode; SetSaveModeOption is likewise ignored in open mode.
    if (!mode)
        openModeOption = on;
}

void FileDialogRequest::SetSaveModeOption(bool on) {
    if (mode)
        saveModeOption = on;
}

void FileDialogRequest::SetInverseModeOption(bool on) {
    inverseModeOption = on;
}

void FileDialogRequest::SetFurtherOption(bool on) {
    furtherOption = on;
}

const std::vector<std::string>& FileDialogRequest::GetFileNames() const {
    return chosenFiles;
}

std::string FileDialogRequest::GetFileName() const {
    // The first chosen file, or an empty string when none was chosen.
    return chosenFiles.empty() ? std::string() : chosenFiles.front();
}

bool FileDialogRequest::Show() {
    return false;
}

} // namespace Lumo
