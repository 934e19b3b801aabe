/*
 * Reads the source data tables for the data tests and runs shell commands for them. Rows splits
 * each line of a table into words and skips blank lines and comments. ReadIds, ReadPictures and
 * ReadSounds turn those rows into records. The picture and sound readers report rows of the wrong
 * width as test failures and go on. RunCommand runs a command through a pipe and returns its
 * combined output with its exit status.
 */
#include "DataSet.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace DataSet {

namespace {

std::string SourcePath(const std::string& relative) {
    return std::string(MERVALE_SOURCE_DIR) + "/" + relative;
}

// The meaningful lines of a table file (no blank lines or comments), split at white space.
std::vector<std::vector<std::string>> Rows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    // A missing table is a test failure, and the unreadable stream then yields no rows.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> row;
        std::string word;
        while (words >> word)
            row.push_back(word);
        // Only a first word starting with # marks a comment; a # further along the line stays part
        // of the row.
        if (!row.empty() && row[0][0] != '#')
            rows.push_back(row);
    }
    return rows;
}

// Splits a "low..high" text at the two dots, so "0.1..0.5" gives 0.1 and 0.5.
void Window(const std::string& text, double& low, double& high) {
    size_t dots = text.find("..");
    low = std::atof(text.substr(0, dots).c_str());
    high = std::atof(text.substr(dots + 2).c_str());
}

} // namespace

CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    // Standard error is merged into the pipe so the output holds the generator's messages. If
    // popen fails, the run comes back with no output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    int status = pclose(pipe);
    // A command ended by a signal reports -1 rather than an exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<Id> ReadIds() {
    std::vector<Id> ids;
    for (const auto& row : Rows(SourcePath("data/resource-ids.txt"))) {
        // Unlike the art tables, rows of any other width, or with none in the second column, are
        // skipped without a failure.
        if (row.size() != 4 || row[1] == "none")
            continue;
        ids.push_back({std::atoi(row[0].c_str()), row[1], row[2], row[3]});
    }
    return ids;
}

std::string Picture::Base() const {
    // Cuts at the last dot, so images/init/cursor_text.png gives images/init/cursor_text; with no
    // dot the whole name stays.
    return file.substr(0, file.rfind('.'));
}

std::vector<Picture> ReadPictures() {
    std::vector<Picture> pictures;
    for (const auto& row : Rows(SourcePath("data/art/images.txt"))) {
        if (row.size() != 8) {
            ADD_FAILURE() << "art table row of " << row.size() << " columns: " << row[0];
            continue;
        }
        Picture p;
        p.name = row[0];
        p.file = row[1];
        p.width = std::atoi(row[2].c_str());
        p.height = std::atoi(row[3].c_str());
        p.rows = std::atoi(row[4].c_str());
        // A cel column starting with = is exact and its number follows at once, so =11 gives 11.
        // Otherwise the number is read after the first two characters.
        p.exact = row[5][0] == '=';
        p.minCels = std::atoi(row[5].c_str() + (p.exact ? 1 : 2));
        p.alpha = row[6];
        // A single - means the picture has no pairs; otherwise the column is a comma-separated
        // list of names.
        if (row[7] != "-") {
            std::istringstream list(row[7]);
            std::string name;
            while (std::getline(list, name, ','))
                p.pairs.push_back(name);
        }
        pictures.push_back(p);
    }
    return pictures;
}

std::vector<Sound> ReadSounds() {
    std::vector<Sound> sounds;
    for (const auto& row : Rows(SourcePath("data/art/sounds.txt"))) {
        if (row.size() != 6) {
            ADD_FAILURE() << "sound table row of " << row.size() << " columns: " << row[0];
            continue;
        }
        Sound s;
        s.name = row[0];
        s.file = row[1];
        s.minLength = std::atof(row[2].c_str());
        s.maxLength = std::atof(row[3].c_str());
        Window(row[4], s.peakLow, s.peakHigh);
        Window(row[5], s.rmsLow, s.rmsHigh);
        sounds.push_back(s);
    }
    return sounds;
}

} // namespace DataSet
