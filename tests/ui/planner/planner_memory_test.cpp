// Adding a part and taking it back, over and over, leaves nothing behind: the objects alive and
// the heap in use come back to the same level, and the undo history holds one step.
#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <QUndoStack>
#include <atomic>

#include "planner_fixture.h"

// Qt's own hooks for debugging tools, called as every QObject is made and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace gjj::ui_test {
namespace {

constexpr int kAddObjectHook = 3;     // QHooks::AddQObject
constexpr int kRemoveObjectHook = 4;  // QHooks::RemoveQObject

std::atomic<long> g_alive{0};

// Counts the QObjects alive from now until it goes.
class ObjectCount {
 public:
  ObjectCount() : add_(qtHookData[kAddObjectHook]), remove_(qtHookData[kRemoveObjectHook]) {
    qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kRemoveObjectHook] = reinterpret_cast<quintptr>(&Removed);
  }
  ~ObjectCount() {
    qtHookData[kAddObjectHook] = add_;
    qtHookData[kRemoveObjectHook] = remove_;
  }
  ObjectCount(const ObjectCount&) = delete;
  ObjectCount& operator=(const ObjectCount&) = delete;
  long Alive() const { return g_alive.load(); }

 private:
  static void Added(QObject*) { ++g_alive; }
  static void Removed(QObject*) { --g_alive; }
  quintptr add_;
  quintptr remove_;
};

class PlannerMemoryTest : public PlannerFixture {
 protected:
  // Ctrl+N then Ctrl+Z, `times` times, with what Qt deletes later deleted.
  void AddAndUndo(int times) {
    for (int i = 0; i < times; ++i) {
      window_->Editor()->AddPart();
      QCoreApplication::processEvents();
      window_->UndoAction()->trigger();
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  static std::size_t HeapInUse() { return mallinfo2().uordblks; }
};

TEST_F(PlannerMemoryTest, AddingAPartAndUndoingItKeepsNothing) {
  SetPlan(CombinedPlan());
  const ObjectCount objects;
  AddAndUndo(50);  // caches fill once: fonts, glyphs, sizes, the rate labels' measures
  const long objects_before = objects.Alive();
  const std::size_t heap_before = HeapInUse();
  constexpr int kCycles = 200;
  AddAndUndo(kCycles);
  EXPECT_EQ(objects.Alive(), objects_before);
  // The heap may move by what the allocator keeps for itself, never by kilobytes per cycle (the
  // pixmaps the style drew for each removed part's coloured lists kept about 28 KB a cycle here).
  const auto grown = static_cast<long long>(HeapInUse()) - static_cast<long long>(heap_before);
  std::printf("heap: %zu bytes before, %+lld bytes after %d cycles (%.1f per cycle)\n", heap_before,
              grown, kCycles, static_cast<double>(grown) / kCycles);
  EXPECT_LT(grown, kCycles * 1024);
  EXPECT_EQ(window_->Current().UndoStack()->count(), 2);  // the plan set, the part taken back
}

}  // namespace
}  // namespace gjj::ui_test
