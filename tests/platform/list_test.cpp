// Object lists: insertion order, removal of the element being visited, and missing lists.
#include "fixtures.h"

namespace {

// Checks the List handle: CreateList gives a shared list, and ListAddLast appends elements held by
// shared_ptr. Iterating *list visits them in order, and ListRemove removes the first element that
// is the same object. A null handle passed to CountList, ListAddLast or ClearList, and First or
// Last on an empty list, must end the program rather than return.
struct Thing {
  int n;
};
using platform::List;

// Collects each element's n in walk order, so a whole list can be compared to a vector in one
// expectation.
std::vector<int> Walk(const List<Thing>& list) {
  std::vector<int> out;
  for (const auto& t : *list) out.push_back(t->n);
  return out;
}

TEST(ListTest, WalksInInsertionOrder) {
  const List<Thing> list = platform::CreateList<Thing>();
  EXPECT_EQ(platform::CountList(list), 0);
  EXPECT_TRUE(Walk(list).empty());
  for (int i = 0; i < 5; ++i) platform::ListAddLast(list, std::make_shared<Thing>(Thing{i}));
  EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(platform::CountList(list), 5);
  EXPECT_EQ(list->First()->n, 0);
  EXPECT_EQ(list->Last()->n, 4);
}

TEST(ListTest, TheVisitedElementMayBeRemovedDuringTheWalk) {
  for (int drop : {0, 2, 4}) {
    const List<Thing> list = platform::CreateList<Thing>();
    for (int i = 0; i < 5; ++i) platform::ListAddLast(list, std::make_shared<Thing>(Thing{i}));
    std::vector<int> visited;
    for (const auto& t : *list) {
      visited.push_back(t->n);
      // Both removals hit the element being visited, so the walk must still step on to every later
      // element; visited stays 0 to 4 for each value of drop.
      if (t->n == drop || t->n == 3) platform::ListRemove(list, std::shared_ptr<Thing>(t));
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4})) << drop;
    std::vector<int> left;
    // The expected survivors: for drop 2 that is {0, 1, 4}, and for drop 0 it is {1, 2, 4}.
    for (int i = 0; i < 5; ++i) {
      if (i != drop && i != 3) left.push_back(i);
    }
    EXPECT_EQ(Walk(list), left) << drop;
  }
  // Removing every element as it is visited empties the list.
  const List<Thing> list = platform::CreateList<Thing>();
  for (int i = 0; i < 3; ++i) platform::ListAddLast(list, std::make_shared<Thing>(Thing{i}));
  // Removing each element as it is visited must not skip or repeat any, or the count would not
  // reach zero.
  for (const auto& t : *list) platform::ListRemove(list, std::shared_ptr<Thing>(t));
  EXPECT_EQ(platform::CountList(list), 0);
}

TEST(ListTest, RemoveTakesTheFirstMatchAndIgnoresStrangers) {
  const List<Thing> list = platform::CreateList<Thing>();
  auto a = std::make_shared<Thing>(Thing{1});
  auto b = std::make_shared<Thing>(Thing{2});
  platform::ListAddLast(list, a);
  platform::ListAddLast(list, b);
  platform::ListAddLast(list, a);
  // Matching is by object, not by value, so an equal but separate Thing removes nothing.
  platform::ListRemove(list, std::make_shared<Thing>(Thing{1}));  // equal value, other object
  EXPECT_EQ(platform::CountList(list), 3);
  platform::ListRemove(list, a);
  // Only the first copy of a goes, leaving b and then the second a.
  EXPECT_EQ(Walk(list), (std::vector<int>{2, 1}));
  // A cleared list stays a valid handle that can be appended to again.
  platform::ClearList(list);
  EXPECT_EQ(platform::CountList(list), 0);
  platform::ListAddLast(list, b);
  EXPECT_EQ(Walk(list), (std::vector<int>{2}));
}

TEST(ListTest, MissingListOrEmptyEndsStopTheProgram) {
  // gtest's threadsafe style runs each death test in a fresh process, so the exit is observed in a
  // child and not in this runner.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A default-constructed List holds no list at all.
  List<Thing> none;
  EXPECT_NULL_OBJECT_EXIT(platform::CountList(none));
  EXPECT_NULL_OBJECT_EXIT(platform::ListAddLast(none, std::make_shared<Thing>(Thing{1})));
  EXPECT_NULL_OBJECT_EXIT(platform::ClearList(none));
  const List<Thing> empty = platform::CreateList<Thing>();
  EXPECT_NULL_OBJECT_EXIT(empty->First());
  EXPECT_NULL_OBJECT_EXIT(empty->Last());
}

}  // namespace
