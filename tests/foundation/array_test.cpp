/*
 * Checks the array containers from the bottom up: the untyped Array and its typed face ArrayOf,
 * then ArrayP, which holds pointers, and StringList, which holds texts. The array tests follow
 * capacity, order and the returned indexes through growth and removal. The pointer tests count
 * living objects to tell an owning list from a borrowing one. Error boxes are recorded by testenv
 * and outlast a single test, so a test that compares them clears them first.
 */
#include "foundation/array.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

std::vector<int> Values(const ArrayOf<int>& a) {
  return std::vector<int>(a.begin(), a.end());
}

TEST(Array, GrowsByItsStepOrByExactlyEnough) {
  // The arguments are the starting capacity, the element size and the growth step.
  Array a(2, sizeof(int), 3);
  EXPECT_EQ(a.Capacity(), 2);
  int v[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(a.Add(v, 2), 0);
  EXPECT_EQ(a.Capacity(), 2);
  EXPECT_EQ(a.Add(v), 2);
  EXPECT_EQ(a.Capacity(), 5);  // full: grows by 3
  // Three values are held and 7 more need 10 places. One step would reach only 5 + 3 = 8, so the
  // step is passed over.
  EXPECT_EQ(a.Add(v, 7), 3);
  EXPECT_EQ(a.Capacity(), 10);  // 7 more at once: exactly enough
  EXPECT_EQ(a.Count(), 10);
}

TEST(Array, InsertRemoveAndSetCountKeepTheOrder) {
  ArrayOf<int> a(0, 2);
  for (int i = 1; i <= 5; i++) a.Add(i * 10);
  EXPECT_EQ(a.Insert(0, 5), 0);
  EXPECT_EQ(a.Insert(3, 25), 3);
  EXPECT_EQ(a.Insert(99, 60), 7);  // beyond the end appends
  EXPECT_EQ(Values(a), (std::vector<int>{5, 10, 20, 25, 30, 40, 50, 60}));
  // Removes 10 and 20 and leaves 5, 25, 30, 40, 50, 60. The next call then finds only the 60 at
  // index 5, and the indexes -1 and 42 change nothing.
  a.Remove(1, 2);
  a.Remove(5, 10);  // runs past the end: only what exists goes
  a.Remove(-1);
  a.Remove(42);
  EXPECT_EQ(Values(a), (std::vector<int>{5, 25, 30, 40, 50}));
  a.SetCount(2);
  a.SetCount(4);  // grows with zeros, also over places that held values
  EXPECT_EQ(Values(a), (std::vector<int>{5, 25, 0, 0}));
  // Raw gives the array behind the typed face, not a copy, so what is added through it shows up in
  // a.
  Array& raw = a.Raw();
  // A null source appends zeroed elements, and the result is the index of the first new one.
  EXPECT_EQ(raw.Add(nullptr, 2), 4);
  EXPECT_EQ(Values(a), (std::vector<int>{5, 25, 0, 0, 0, 0}));
  a.Empty();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(raw.Capacity(), 0);
}

TEST(Array, WatcherFollowsTheData) {
  // A capacity and step of 1 force frequent growth, which gives the block many chances to move.
  ArrayOf<int> a(1, 1);
  int* watched = nullptr;
  // The array keeps the address of the pointer and rewrites the pointer when its block changes, so
  // watched has to stay in scope while a uses it.
  a.WatchData(&watched);
  EXPECT_EQ(watched, a.begin());
  for (int i = 0; i < 100; i++) {
    a.Add(i);
    ASSERT_EQ(watched, a.begin());
  }
  EXPECT_EQ(watched[99], 99);
  a.Empty();
  EXPECT_EQ(watched, nullptr);
}

TEST(Array, OutOfMemoryOnAddIsReportedWhenFlagged) {
  struct Case {
    unsigned flags;
    std::vector<std::string> boxes;
  } cases[] = {
      {Array::kAddMayFail, {"Ram:Add 2147483648"}},
      {Array::kAddMayFail | Array::kNoMemoryBox, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    testenv::ClearErrorBoxes();
    Array a(0, 1, 4, c.flags);
    // One element is already held, so the next call asks for 1 + 2147483647 = 2147483648 bytes,
    // the number in the expected box.
    ASSERT_EQ(a.Add(nullptr, 1), 0);
    // One more than an index can count: no block can hold it.
    EXPECT_EQ(a.Add(nullptr, INT_MAX), -1);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(testenv::ErrorBoxes(), c.boxes);
  }
}

TEST(ArrayDeathTest, OutOfMemoryIsFatalWithoutTheFlag) {
  // The threadsafe style starts the test program afresh for the child process, so the child does
  // not depend on threads that were running at the fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Array a(0, 1, 4);
        (void)a.Add(nullptr, 1);
        (void)a.Add(nullptr, INT_MAX);
      },
      testing::ExitedWithCode(255), "Memory allocation failed");
}

// Counts live objects, so a test sees which ones a list deleted.
struct Tracked {
  explicit Tracked(int* live) : live(live) { ++*live; }
  ~Tracked() { --*live; }
  int* live;
};

TEST(ArrayP, OwningListDeletesWhatItRemoves) {
  int live = 0;
  {
    ArrayP<Tracked> list(true);
    // The live count goes from 5 to 4 with Remove, to 2 with RemoveAt, stays 2 through Detach, and
    // falls to 1 and then 0 with the two last deletions.
    for (int i = 0; i < 5; i++) list.Add(new Tracked(&live));
    Tracked* third = list[2];
    EXPECT_EQ(list.Find(third), 2);
    EXPECT_TRUE(list.Remove(third));
    EXPECT_EQ(live, 4);
    list.RemoveAt(0, 2);
    EXPECT_EQ(live, 2);
    // Detach hands the object over without deleting it, so the caller must delete it.
    Tracked* kept = list.Detach(0);
    EXPECT_EQ(live, 2);
    EXPECT_EQ(list.Count(), 1);
    delete kept;
  }
  EXPECT_EQ(live, 0);  // the last one went with the list
}

TEST(ArrayP, BorrowingListNeverDeletes) {
  int live = 0;
  // These objects live on the stack, so a list that deleted them would corrupt memory.
  Tracked a(&live), b(&live);
  {
    ArrayP<Tracked> list(false);
    list.Add(&a);
    list.Insert(0, &b);
    EXPECT_EQ(list[0], &b);
    EXPECT_TRUE(list.Remove(&a));
    list.Empty();
  }
  EXPECT_EQ(live, 2);
}

TEST(ArrayP, RemovingAPointerItDoesNotHoldIsReported) {
  testenv::ClearErrorBoxes();
  int live = 0;
  ArrayP<Tracked> list(true);
  list.Add(new Tracked(&live));
  Tracked stranger(&live);
  EXPECT_FALSE(list.Remove(&stranger));
  EXPECT_EQ(list.Count(), 1);
  // The two are the object in the list and the stranger itself.
  EXPECT_EQ(live, 2);
  EXPECT_EQ(testenv::ErrorBoxes(), std::vector<std::string>{"ArrayP Delete CL * ??"});
}

TEST(StringList, AddsCopiesAndFindsExactTexts) {
  StringList list;
  char text[] = "Birds";
  EXPECT_EQ(list.AddCopy(text), 0);
  text[0] = 'W';  // the list holds its own copy
  EXPECT_EQ(list.AddCopy("birds"), 1);
  // A null text is stored as an empty one, which is why both "" and null find index 2 below.
  EXPECT_EQ(list.AddCopy(nullptr), 2);
  EXPECT_STREQ(*list[0], "Birds");
  EXPECT_EQ(list.FindExact("Birds"), 0);
  EXPECT_EQ(list.FindExact("birds"), 1);
  EXPECT_EQ(list.FindExact("BIRDS"), -1);
  EXPECT_EQ(list.FindExact(""), 2);
  EXPECT_EQ(list.FindExact(nullptr), 2);
}

}  // namespace
