/*
 * Compares two ways of finding a widget by its integer tag in a fixture window with a tab widget:
 * one searches all tab pages, the other just the selected one. The table runs both lookups on the
 * same tags and compares object names. The remaining tests change the selected page, ask for a
 * particular class, and cover nested windows, null arguments and objects without a tag.
 */
#include "FixtureLayout.h"

#include <QDialog>
#include <QLabel>
#include <QSlider>

namespace {

using Toolkit::Tag;
using Toolkit::ViewWithTag;
using Toolkit::ViewWithTagSelectedTabOnly;

struct LookupCase {
  int tag;
  const char* allPages;     // objectName found by ViewWithTag, "" for none
  const char* selectedTab;  // by ViewWithTagSelectedTabOnly
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << "tag " << c.tag; }

// A missing widget becomes an empty name, which is how the table writes "not found"; a widget
// without an object name would look the same.
QString NameOf(const QObject* object) { return object ? object->objectName() : QString(); }

// The layout comes from FixtureLayoutTest, which is already a test fixture, so the parameter is
// added through WithParamInterface instead of TestWithParam.
class TagLookupTest : public FixtureLayoutTest, public ::testing::WithParamInterface<LookupCase> {};

// The first page of the tab widget is selected.
TEST_P(TagLookupTest, FindsWhatEachLookupSees) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(NameOf(ViewWithTag(window.get(), c.tag)), c.allPages);
  EXPECT_EQ(NameOf(ViewWithTagSelectedTabOnly(window.get(), c.tag)), c.selectedTab);
}

// Tag 5000 is the one row where the wider search finds less: ViewWithTag passes over the tab
// widget's own tag, while the selected-tab lookup returns it.
INSTANTIATE_TEST_SUITE_P(Fixture, TagLookupTest,
                         ::testing::Values(LookupCase{10000, "proxyView", "proxyView"},
                                           LookupCase{1001, "amountSlider", "amountSlider"},
                                           LookupCase{2001, "amountField", "amountField"},
                                           LookupCase{1002, "radiusSlider", ""},  // on the unselected page
                                           LookupCase{2002, "radiusField", ""},
                                           LookupCase{5000, "", "tabView"},  // the tab widget's own tag
                                           LookupCase{4000, "modeGroup", "modeGroup"},
                                           LookupCase{4002, "modeB", "modeB"},
                                           LookupCase{3401, "previewPopup", "previewPopup"},
                                           LookupCase{9999, "", ""}));

TEST_F(FixtureLayoutTest, SelectedTabLookupFollowsTheSelection) {
  // Index 1 is the second page, so the two sliders swap roles: 1002 becomes visible to the
  // selected-tab lookup and 1001 drops out, though ViewWithTag still finds it.
  Toolkit::FindOutlet<QTabWidget>(window.get(), "tabView")->setCurrentIndex(1);
  EXPECT_EQ(NameOf(ViewWithTagSelectedTabOnly(window.get(), 1002)), "radiusSlider");
  EXPECT_EQ(ViewWithTagSelectedTabOnly(window.get(), 1001), nullptr);
  EXPECT_EQ(NameOf(ViewWithTag(window.get(), 1001)), "amountSlider");
}

TEST_F(FixtureLayoutTest, TypedLookupAnswersNullForAnotherClass) {
  EXPECT_EQ(NameOf(ViewWithTag<QSlider>(window.get(), 1001)), "amountSlider");
  // Tag 2001 exists, on amountField, but that is not a QSlider, so the typed lookup gives null.
  EXPECT_EQ(ViewWithTag<QSlider>(window.get(), 2001), nullptr);
}

TEST_F(FixtureLayoutTest, OtherWindowsAreNotSearched) {
  // The dialog is a child of window in the object tree yet a window of its own, so the search has
  // to stop at it; starting from the dialog itself finds the label.
  auto* about = new QDialog(window.get());
  auto* label = new QLabel(about);
  Toolkit::SetTag(label, 7000);
  EXPECT_EQ(ViewWithTag(window.get(), 7000), nullptr);
  EXPECT_EQ(ViewWithTag(about, 7000), label);
}

TEST(TagTest, UntaggedAndTaggedObjects) {
  QWidget tagged;
  auto* untagged = new QWidget(&tagged);
  // Zero is a real tag and must stay distinct from kNoTag, or each untagged widget would match a
  // lookup of 0.
  Toolkit::SetTag(&tagged, 0);
  EXPECT_EQ(Tag(nullptr), Toolkit::kNoTag);
  EXPECT_EQ(Tag(untagged), Toolkit::kNoTag);
  EXPECT_EQ(Tag(&tagged), 0);
  // Only a widget that carries tag 0 answers a lookup of 0.
  EXPECT_EQ(ViewWithTag(untagged, 0), nullptr);
  // The search includes the widget it starts from.
  EXPECT_EQ(ViewWithTag(&tagged, 0), &tagged);
  EXPECT_EQ(ViewWithTag(nullptr, 0), nullptr);
}

} // namespace
