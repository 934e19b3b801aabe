#include "widget/FileDialogRequest.h"

namespace Lumo {

FileDialogRequest::FileDialogRequest(bool saveMode) : mode(saveMode), inverseModeOption(!saveMode) {}

void FileDialogRequest::SetDirectoryMode(bool flag) {
    directoryMode = flag;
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
    SetRememberKeys(key + "_Dir", key + "_Name");
}

void FileDialogRequest::SetTitle(const std::string& text) {
    title = text;
}

void FileDialogRequest::SetSecondText(const std::string& text) {
    secondText = text;
}

void FileDialogRequest::SetThirdText(const std::string& text, bool flag) {
    thirdText = text;
    thirdTextFlag = flag;
}

void FileDialogRequest::SetInitialDir(const std::string& folder, bool flag) {
    initialFolder = folder;
    initialFolderFlag = flag;
}

void FileDialogRequest::SetOpenModeOption(bool flag) {
    if (!mode)
        openModeOption = flag;
}

void FileDialogRequest::SetSaveModeOption(bool flag) {
    if (mode)
        saveModeOption = flag;
}

void FileDialogRequest::SetInverseModeOption(bool flag) {
    inverseModeOption = flag;
}

void FileDialogRequest::SetFurtherOption(bool flag) {
    furtherOption = flag;
}

const std::vector<std::string>& FileDialogRequest::GetFileNames() const {
    return chosenFiles;
}

std::string FileDialogRequest::GetFileName() const {
    return chosenFiles.empty() ? std::string() : chosenFiles.front();
}

bool FileDialogRequest::Show() {
    return false;
}

} // namespace Lumo
