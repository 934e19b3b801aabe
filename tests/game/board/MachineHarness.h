// What the machine tests stand on: plain pictures at the data set's sizes and cel counts for every picture of the
// machines, tip meter, treat tray, decoration and fill animations (each cel a shade darker, framed, so that cels
// and edges show in a drawing), an application with a recording sound manager and the game's sound ids, and
// small helpers to drop items on a machine and run its ticks.
#pragma once

#include "BoardHarness.h"
#include "RecordingImage.h"
#include "game/board/FillingStation.h"
#include "game/board/MachineBuilders.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTest {

class ScopedMachineArt {
public:
    ScopedMachineArt();
    ~ScopedMachineArt();
    ScopedMachineArt(const ScopedMachineArt&) = delete;
    ScopedMachineArt& operator=(const ScopedMachineArt&) = delete;

    // The picture bound to the id while the object exists, or null.
    Lumo::Image* Picture(int id) const;

private:
    std::vector<std::unique_ptr<ScopedPicture>> mPictures;
};

// The current board as drawing and the fill times ask it: not blocked, running, a tutorial only when asked.
class FakeBoardState : public Mervale::BoardState {
public:
    FakeBoardState();
    ~FakeBoardState() override;
    bool IsInputBlocked() override { return blocked; }
    bool IsRunning() override { return true; }
    Mervale::TutorialMgr2* GetTutorial() override { return nullptr; }
    bool IsTutorialActive() override { return tutorial; }

    bool blocked = false;
    bool tutorial = false;
};

// An application with a recording sound manager and the game's sound ids bound to their numbers.
class MachineFixture {
public:
    MachineFixture();
    ~MachineFixture();

    // A new item of the type at the machine's position, dropped on it; true when the machine took it.
    bool Drop(Mervale::FillingStation& machine, Mervale::Item* item, Lumo::RefCountPtr<Mervale::Item>* out = nullptr);
    Lumo::RefCountPtr<Mervale::Item> NewItem(int type, const Mervale::FillingStation& machine);
    void Ticks(Mervale::Station& station, int count);
    // The sound ids played since the last call, as their resource numbers.
    std::vector<int> TakePlayed();
    // The calls of the recording manager since the last call.
    std::vector<std::string> TakeCalls();

    TestSupport::AppHarness harness;
    TestSupport::RecordingSoundManager* sounds = nullptr;
    ScopedSoundIds soundIds;

private:
    size_t mPlayedTaken = 0;
    size_t mCallsTaken = 0;
};

// The cels of a picture drawn into a recording image, in call order.
std::vector<int> CelsDrawn(const TestSupport::RecordingImage& screen, Lumo::Image* picture);

} // namespace GameTest
