// The list under the scheduler and the action manager, where their own tests cannot reach: a step
// that adds many entries keeps its own, and an update run from inside a step leaves the sweep to the
// outer one.
#include "engine/base/update_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Probe {
    std::string name;
    int value = 0;
};

using List = engine::UpdateList<const void, Probe>;

int owner = 0;
const void* const kTarget = &owner;

TEST(UpdateListTest, AStepKeepsItsEntryWhileItAddsManyOthers) {
    List list;
    list.add(kTarget, {"grower"});
    list.update([&](List::Entry& entry, bool) {
        if (entry.item.name != "grower") return;
        for (int i = 0; i < 1000; ++i) list.add(kTarget, {"added"});
        entry.item.value = 42;  // the entry the step was given, after the list grew
    });
    const List::Entry* grower = list.find([](const List::Entry& e) { return e.item.name == "grower"; });
    ASSERT_NE(grower, nullptr);
    EXPECT_EQ(grower->item.value, 42);
    EXPECT_EQ(list.count([](const List::Entry&) { return true; }), 1001u);
}

TEST(UpdateListTest, AnUpdateInsideAStepLeavesTheSweepToTheOuterOne) {
    List list;
    for (const char* name : {"a", "b", "c", "d"}) list.add(kTarget, {name});
    std::vector<std::string> visits;
    bool nested = false;
    const auto visit = [&](List::Entry& entry, bool) {
        visits.push_back(entry.item.name);
        if (entry.item.name != "a" || nested) return;
        nested = true;
        list.update([&](List::Entry& inner, bool) {
            if (inner.item.name != "a") visits.push_back(inner.item.name);
        });
        // Still inside the outer update: b is only marked, e waits for the next update.
        List::Entry* b = list.find([](const List::Entry& e) { return e.item.name == "b"; });
        ASSERT_NE(b, nullptr);
        list.remove(*b);
        list.add(kTarget, {"e"});
    };
    list.update(visit);
    EXPECT_EQ(visits, (std::vector<std::string>{"a", "b", "c", "d", "c", "d"}));
    visits.clear();
    list.update(visit);
    EXPECT_EQ(visits, (std::vector<std::string>{"a", "c", "d", "e"}));
}

}  // namespace
