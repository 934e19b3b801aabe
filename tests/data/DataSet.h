// Shared by the data-set tests: the id list and art tables read independently of the generators; the built
// archive mounted as the game mounts it comes from tests/support.
#pragma once

#include "MountedArchive.h"
#include "TestUtil.h"

#include <string>
#include <vector>

namespace DataSet {

struct Id {
    int number;
    std::string kind; // "image", "sound" or "font"
    std::string group;
    std::string name;
};
// data/resource-ids.txt in number order, the gap left out.
std::vector<Id> ReadIds();

struct Picture {
    std::string name; // an id, or "@" and a file base name for a picture loaded by name
    std::string file;
    int width;
    int height;
    int rows;
    bool exact;  // the cel count is required exactly
    int minCels; // at least this many cels
    std::string alpha;
    std::vector<std::string> pairs;
    // The file without its extension, as the manifest and the game name it.
    std::string Base() const;
};
std::vector<Picture> ReadPictures();

struct Sound {
    std::string name;
    std::string file;
    double minLength;
    double maxLength;
    double peakLow, peakHigh;
    double rmsLow, rmsHigh;
};
std::vector<Sound> ReadSounds();

struct CommandRun {
    int status = -1; // the exit status; -1 when the command could not run or did not exit
    std::string output;
};
// Runs a shell command with its standard error joined to its output.
CommandRun RunCommand(const std::string& command);

} // namespace DataSet
