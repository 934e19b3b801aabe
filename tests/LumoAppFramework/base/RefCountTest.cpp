// Tests of intrusive reference counting, the counted pointer and the recursive mutex under it.
#include "base/RefCount.h"
#include "base/RecursiveMutex.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using Lumo::RefCount;
using Lumo::RefCountPtr;

namespace {

// A counted object that writes its name into a shared log when it is deleted.
class Tracked : public RefCount {
public:
    // Holds a reference to the log, so the log must outlive every Tracked; each test declares its
    // log before any pointer.
    Tracked(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Writes "delete <name>", so the log order shows the order of release.
    ~Tracked() override { mLog.push_back("delete " + mName); }

    // Lets one object own the next, building chains whose links are counted references.
    RefCountPtr<Tracked> next;

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// A new object starts at count 0. The holder makes it 1 and the copy 2, and leaving the scope
// drops both, deleting it once.
TEST(RefCount, NewObjectIsUnownedUntilHeld) {
    std::vector<std::string> log;
    Tracked* object = new Tracked(log, "a");
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        RefCountPtr<Tracked> holder(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        RefCountPtr<Tracked> copy(holder);
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(log, std::vector<std::string>{"delete a"});
}

TEST(RefCount, ReleaseDeletesAtZeroOrBelow) {
    std::vector<std::string> log;
    Tracked* object = new Tracked(log, "a");
    // Raises the count to 2 directly, with no pointer holding it, so each Release can be followed
    // by hand.
    Lumo::LockedIncrement(&object->refCount);
    Lumo::LockedIncrement(&object->refCount);
    RefCount::Release(object);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(object->GetRefCount(), 1);
    RefCount::Release(object);
    EXPECT_EQ(log, std::vector<std::string>{"delete a"});

    // An object nobody ever referenced goes on its first release.
    RefCount::Release(new Tracked(log, "b"));
    EXPECT_EQ(log.back(), "delete b");

    // Releasing null leaves the log untouched.
    RefCount::Release(nullptr);
}

TEST(RefCount, AssigningTheHeldObjectChangesNothing) {
    std::vector<std::string> log;
    Tracked* object = new Tracked(log, "a");
    RefCountPtr<Tracked> holder(object);
    // Assigning the same raw pointer must not drop the count to 0 in between, which would delete
    // the object while it is still held.
    holder = object;
    RefCountPtr<Tracked>& same = holder; // assigned through another name: self-assignment on purpose
    holder = same;
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_TRUE(log.empty());
}

TEST(RefCount, AssigningAnotherObjectReleasesTheOld) {
    std::vector<std::string> log;
    Tracked* first = new Tracked(log, "a");
    Tracked* second = new Tracked(log, "b");
    RefCountPtr<Tracked> holder(first);
    Tracked* result = (holder = second);
    EXPECT_EQ(result, second);
    EXPECT_EQ(log, std::vector<std::string>{"delete a"});
    EXPECT_EQ(second->GetRefCount(), 1);
    holder = nullptr;
    EXPECT_EQ(log.back(), "delete b");
    EXPECT_EQ(holder.Get(), nullptr);
}

// The old object may own the only reference to the new one; moving along a chain must not free the next node
// before it is held.
TEST(RefCount, AssigningAnObjectOwnedByTheOldOneKeepsItAlive) {
    std::vector<std::string> log;
    RefCountPtr<Tracked> head = new Tracked(log, "a");
    head->next = new Tracked(log, "b");
    head->next->next = new Tracked(log, "c");

    // b's only reference is a's next. The assignment must take b before releasing a, or b would be
    // deleted. Afterwards a is gone, b is held by head alone, and c is held by b.
    head = head->next;
    EXPECT_EQ(log, std::vector<std::string>{"delete a"});
    ASSERT_NE(head.Get(), nullptr);
    EXPECT_EQ(head->GetRefCount(), 1);

    // c is held by b's next and by copy (2). head = copy adds one (3), then releasing b deletes it
    // and its next lets go of c, leaving 2.
    RefCountPtr<Tracked> copy = head->next;
    head = copy;
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b"}));
    EXPECT_EQ(head->GetRefCount(), 2);
}

TEST(RefCount, DestructorReleasesFurtherObjects) {
    std::vector<std::string> log;
    {
        RefCountPtr<Tracked> head = new Tracked(log, "a");
        head->next = new Tracked(log, "b");
        head->next->next = new Tracked(log, "c");
    }
    // A's destructor body logs before its members are destroyed, so a is logged before b, and b
    // before c.
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b", "delete c"}));
}

// A move leaves the source null without changing the count. Move-assigning into other releases b,
// which nothing else held.
TEST(RefCount, MovingAPointerKeepsTheCount) {
    std::vector<std::string> log;
    RefCountPtr<Tracked> source = new Tracked(log, "a");
    RefCountPtr<Tracked> target(std::move(source));
    EXPECT_EQ(source.Get(), nullptr);
    EXPECT_EQ(target->GetRefCount(), 1);

    RefCountPtr<Tracked> other = new Tracked(log, "b");
    other = std::move(target);
    EXPECT_EQ(log, std::vector<std::string>{"delete b"});
    EXPECT_EQ(other->GetRefCount(), 1);
}

// A pointer to the base shares the count. Assigning an empty pointer releases its one reference.
TEST(RefCount, ConvertsToPointersOfTheBase) {
    std::vector<std::string> log;
    RefCountPtr<Tracked> derived = new Tracked(log, "a");
    RefCountPtr<RefCount> base(derived);
    EXPECT_EQ(derived->GetRefCount(), 2);
    base = RefCountPtr<Tracked>();
    EXPECT_EQ(derived->GetRefCount(), 1);
}

// Copy-constructing a Tracked copies the RefCount base with a count of 0. Releasing the copy
// deletes only the copy and leaves the original's count at 1.
TEST(RefCount, CopyOfAnObjectStartsUnowned) {
    std::vector<std::string> log;
    RefCountPtr<Tracked> original = new Tracked(log, "a");
    Tracked* copy = new Tracked(*original);
    EXPECT_EQ(copy->GetRefCount(), 0);
    RefCount::Release(copy);
    EXPECT_EQ(original->GetRefCount(), 1);
}

// Four threads each copy the pointer and raise and lower the count 20000 times. A lost update
// would leave the count other than 1 or delete the object early.
TEST(RefCount, CountsStayExactUnderConcurrentChanges) {
    std::vector<std::string> log;
    RefCountPtr<Tracked> shared = new Tracked(log, "a");
    constexpr int kRounds = 20000;
    auto work = [&shared] {
        for (int i = 0; i < kRounds; ++i) {
            RefCountPtr<Tracked> local(shared);
            Lumo::LockedIncrement(&shared->refCount);
            Lumo::LockedDecrement(&shared->refCount);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_TRUE(log.empty());
}

// Each round locks twice on the same thread, which succeeds only because the mutex is recursive.
// The total of 80000 shows no two threads were inside at once.
TEST(RecursiveMutex, SameThreadLocksAgainAndOthersAreExcluded) {
    Lumo::RecursiveMutex mutex;
    long counter = 0;
    constexpr int kRounds = 20000;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            Lumo::AutoLock outer(mutex);
            Lumo::AutoLock inner(mutex);
            // A read-modify-write that loses updates unless the lock excludes the other threads.
            long value = counter;
            counter = value + 1;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4L * kRounds);
}

} // namespace
