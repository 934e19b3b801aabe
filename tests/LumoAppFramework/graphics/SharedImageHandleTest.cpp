/*
 * Tests a handle that holds either a reference-counted entry from the application's shared image
 * map or a plain image, with mOwnsUnshared deciding whether releasing deletes the plain image.
 * Copying an entry handle adds a reference, and the release that brings the count to zero sets the
 * application's clean-up flag. Copying a plain-image handle never passes ownership on. Assigning
 * the same entry or the same image again must not drop what the handle already holds.
 */
#include "graphics/SharedImageHandle.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Counts its own destruction, so tests can see who deletes a plain image.
class CountedImage : public Image {
public:
    // The counter lives outside the image, so it can still be read after the image is deleted.
    explicit CountedImage(int* deletions) : mDeletions(deletions) {}
    ~CountedImage() override { ++*mDeletions; }

private:
    int* mDeletions;
};

class SharedImageHandleTest : public ::testing::Test {
protected:
    TestEnvironment env;
    LumoAppBase app;
};

TEST_F(SharedImageHandleTest, CopiesOfAnOwnedPlainImageDoNotOwnIt) {
    int deletions = 0;
    SharedImageHandle first;
    first = new CountedImage(&deletions);
    first.mOwnsUnshared = true;
    {
        SharedImageHandle copy(first);
        EXPECT_EQ(copy.GetImage(), first.GetImage());
        // The copy shares the pointer but not ownership, so its Release clears only itself and the
        // count stays at 0.
        EXPECT_FALSE(copy.mOwnsUnshared);
        copy.Release();
        EXPECT_EQ(copy.GetImage(), nullptr);
    }
    EXPECT_EQ(deletions, 0);
    first.Release();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(first.mOwnsUnshared) << "the owns flag keeps its value";

    // Assigning another handle takes its entry, never its plain image.
    SharedImageHandle holder;
    holder = new CountedImage(&deletions);
    SharedImageHandle receiver;
    // Assignment from a handle takes only its entry; holder has none, so receiver ends up empty.
    receiver = holder;
    EXPECT_EQ(receiver.GetImage(), nullptr);
    EXPECT_TRUE(receiver.IsEmpty());
    holder.mOwnsUnshared = true;
    // Reassigning the image already held, while owning it, must not delete it before storing it
    // again.
    holder = holder.GetImage();
    EXPECT_EQ(deletions, 1) << "re-assigning the held image keeps it";
}

TEST_F(SharedImageHandleTest, OnlyTheLastReleaseOfAnEntryAsksForACleanUp) {
    // operator[] creates an entry under this key; the three handles below raise its count to 3.
    SharedImageEntry& entry = app.mSharedImages[{"A", ""}];
    SharedImageHandle a(&entry);
    SharedImageHandle b(a);
    SharedImageHandle c;
    c = &entry;
    EXPECT_EQ(entry.refCount, 3);
    a.Release();
    b.Release();
    EXPECT_FALSE(app.mCleanupSharedImages);
    c.Release();
    EXPECT_EQ(entry.refCount, 0);
    EXPECT_TRUE(app.mCleanupSharedImages);
}

TEST_F(SharedImageHandleTest, AssigningAHandleOfTheSameEntryNeverDropsItToZero) {
    SharedImageEntry& entry = app.mSharedImages[{"A", ""}];
    SharedImageHandle a(&entry);
    SharedImageHandle b(&entry);
    a = b;
    EXPECT_EQ(entry.refCount, 2);
    SharedImageHandle& alias = a;
    // Self-assignment through a reference: the count stays at 2 instead of passing through zero.
    a = alias;
    EXPECT_EQ(entry.refCount, 2);
    EXPECT_FALSE(app.mCleanupSharedImages);
}

TEST_F(SharedImageHandleTest, EmptinessAndTheImageSeen) {
    SharedImageEntry& failed = app.mSharedImages[{"FAILED", ""}];
    // This entry has no image, so the handle counts as empty and converts to a null image.
    SharedImageHandle handle(&failed);
    EXPECT_TRUE(handle.IsEmpty()) << "an entry whose load failed";
    EXPECT_EQ(static_cast<Image*>(handle), nullptr);

    SharedImageEntry& loaded = app.mSharedImages[{"LOADED", ""}];
    loaded.image = new MemoryImage();
    SharedImageHandle shared(&loaded);
    EXPECT_FALSE(shared.IsEmpty());
    EXPECT_EQ(shared.GetMemoryImage(), loaded.image);

    int deletions = 0;
    CountedImage plain(&deletions);
    SharedImageHandle both(&loaded);
    SharedImageHandle mixed(both);
    EXPECT_EQ(mixed.GetEntryImage(), loaded.image);
    // The cast picks the plain-image assignment, which drops the entry reference copied from both.
    mixed = static_cast<Image*>(&plain);
    EXPECT_EQ(mixed.GetImage(), &plain) << "assigning an image releases the entry";
    EXPECT_EQ(mixed.GetEntryImage(), nullptr);
    EXPECT_EQ(mixed.GetMemoryImage(), nullptr) << "a plain image is not an in-memory image";
    EXPECT_FALSE(mixed.IsEmpty());
}

} // namespace
