/*
 * Checks descriptors, ordered lists of keyed and typed items, as JSON text and through the
 * callback tables a plug-in uses. Text and handles must bring back the same items in the same
 * order. Reading goes open, getKey, get, close: getKey moves to the next item, the get calls
 * answer for that item, and close reports announced keys that were never reached. Writing collects
 * items under a token until close turns them into a handle. A closed token is refused from then
 * on.
 */
#include <gtest/gtest.h>

#include "Host/Descriptor.h"
#include "Host/DescriptorProcs.h"
#include "Host/Handles.h"
#include "Host/HostContext.h"

namespace qlhost {
namespace {

constexpr FourCC kAmnt = MakeFourCC("Amnt");
constexpr FourCC kInvr = MakeFourCC("Invr");
constexpr FourCC kMode = MakeFourCC("Mode");
constexpr FourCC kColr = MakeFourCC("Colr");

// The tests below rely on these positions: kMode is item 0 and holds an integer, kInvr item 1,
// kAmnt item 2 and holds an enumeration, then the data and the unprintable key.
Descriptor SampleDescriptor() {
  Descriptor d;
  d.PutInteger(kMode, -40); // out of alphabetical order on purpose: order must survive
  d.PutBoolean(kInvr, true);
  d.PutEnumerated(kAmnt, MakeFourCC("BrMd"), MakeFourCC("Lght"));
  d.PutData(kColr, {0x00, 0x80, 0xff, 0x7f});
  d.PutInteger(0x01020304, 7); // a key that is not printable
  return d;
}

TEST(DescriptorJson, RoundTripKeepsItemsTypesAndOrder) {
  Descriptor d = SampleDescriptor();
  Descriptor back = Descriptor::FromText(d.ToText());
  EXPECT_EQ(back, d);
  ASSERT_EQ(back.Items().size(), 5u);
  EXPECT_EQ(back.Items()[0].key, kMode);
  EXPECT_EQ(back.Items()[4].key, 0x01020304u);
  // A key that cannot be written as four characters appears as 0x and its hexadecimal digits, and
  // data as two lower-case digits per byte.
  EXPECT_NE(d.ToText().find("\"0x01020304\""), std::string::npos);
  EXPECT_NE(d.ToText().find("\"0080ff7f\""), std::string::npos);
}

TEST(DescriptorJson, PutReplacesTheItemOfTheSameKeyInPlace) {
  Descriptor d = SampleDescriptor();
  d.PutBoolean(kMode, false);
  ASSERT_EQ(d.Items().size(), 5u);
  // The item changes from integer to boolean but keeps its place, so the count stays five.
  EXPECT_EQ(d.Items()[0].kind, ItemKind::Boolean);
}

TEST(DescriptorJson, MalformedFilesAreRefusedWithAMessage) {
  // The large numbers guard against silent wrapping: 4294967296 is 2^32 and would become 0 in 32
  // bits, and 9223372036854775808 is one above the largest signed 64-bit integer. For data, "0g"
  // has a digit that is not hexadecimal and "abc" an odd number of digits.
  const char* cases[] = {
      "[1, 2]",
      "{\"Amn\": {\"type\": \"long\", \"value\": 1}}",
      "{\"Amnt\": {\"type\": \"real\", \"value\": 1}}",
      "{\"Amnt\": {\"type\": \"long\", \"value\": 4294967296}}",
      "{\"Amnt\": {\"type\": \"long\", \"value\": 18446744073709551576}}", // wraps to -40 read as signed
      "{\"Amnt\": {\"type\": \"long\", \"value\": 9223372036854775808}}",
      "{\"Amnt\": {\"type\": \"long\", \"value\": \"7\"}}",
      "{\"Amnt\": {\"type\": \"bool\", \"value\": 1}}",
      "{\"Amnt\": {\"type\": \"enum\", \"value\": \"Lght\"}}",
      "{\"Amnt\": {\"type\": \"enum\", \"enumType\": \"BrMdX\", \"value\": \"Lght\"}}",
      "{\"Amnt\": {\"type\": \"data\", \"value\": \"0g\"}}",
      "{\"Amnt\": {\"type\": \"data\", \"value\": \"abc\"}}",
      "{\"Amnt\": {\"value\": 1}}",
      "{\"Amnt\": ",
  };
  for (const char* text : cases) EXPECT_THROW(Descriptor::FromText(text), DescriptorError) << text;
}

class DescriptorProcsTest : public ::testing::Test {
protected:
  // Must stay above `scope`, which takes its address and so has to be built later and destroyed
  // earlier.
  HostContext host;
  ActiveHostScope scope{&host};
  ReadDescriptorProcs read = MakeReadDescriptorProcs();
  WriteDescriptorProcs write = MakeWriteDescriptorProcs();

  // Each handle made here is noted for disposal in TearDown, so tests can pass the result straight
  // on.
  Handle HandleOf(const Descriptor& d) {
    Handle h = NewDescriptorHandle(d);
    handles.push_back(h);
    return h;
  }
  // GoogleTest calls this before the fixture is destroyed, so the host is still active while the
  // handles are released.
  void TearDown() override {
    for (Handle h : handles) DisposeHostHandle(h);
  }
  std::vector<Handle> handles;
};

TEST_F(DescriptorProcsTest, GetKeyWalksTheItemsInOrderWithTheirTypes) {
  // The list of expected keys ends with a 0. It does not filter: the walk below also meets the two
  // items it leaves out.
  const DescriptorKeyID keys[] = {kMode, kInvr, kAmnt, 0};
  PIReadDescriptor token = read.openReadDescriptorProc(HandleOf(SampleDescriptor()), keys);
  ASSERT_NE(token, nullptr);
  // For an enumeration the reported type is its own enum type, here BrMd, not a general code for
  // enumerations.
  struct Expected {
    FourCC key, type;
  } expected[] = {{kMode, typeInteger}, {kInvr, typeBoolean}, {kAmnt, MakeFourCC("BrMd")}, {kColr, MakeFourCC("tdta")},
                  {0x01020304, typeInteger}};
  for (const Expected& e : expected) {
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    // Starts at -1 so that the 0 expected below shows the call really stored something.
    int32_t flags = -1;
    ASSERT_TRUE(read.getKeyProc(token, &key, &type, &flags));
    EXPECT_EQ(key, e.key);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(flags, 0);
  }
  // Past the last item the answer is false. Null pointers are accepted for results the caller does
  // not want.
  EXPECT_FALSE(read.getKeyProc(token, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.closeReadDescriptorProc(token), noErr);
}

TEST_F(DescriptorProcsTest, CloseAnswersParamMissedWhenAnAnnouncedKeyWasNotRead) {
  // Gone is not in the descriptor, so it stays unread although the loop below walks every item.
  const DescriptorKeyID keys[] = {kMode, MakeFourCC("Gone"), 0};
  PIReadDescriptor token = read.openReadDescriptorProc(HandleOf(SampleDescriptor()), keys);
  while (read.getKeyProc(token, nullptr, nullptr, nullptr)) {
  }
  EXPECT_EQ(read.closeReadDescriptorProc(token), errAEParamMissed);

  // Stopping early leaves announced keys unread as well.
  const DescriptorKeyID present[] = {kMode, kInvr, 0};
  token = read.openReadDescriptorProc(HandleOf(SampleDescriptor()), present);
  ASSERT_TRUE(read.getKeyProc(token, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.closeReadDescriptorProc(token), errAEParamMissed);
}

TEST_F(DescriptorProcsTest, GetsReadTheCurrentItemAndRefuseAnotherType) {
  // With no key announced nothing can be missed, so the close at the end answers noErr though two
  // items were never visited.
  const DescriptorKeyID keys[] = {0};
  PIReadDescriptor token = read.openReadDescriptorProc(HandleOf(SampleDescriptor()), keys);
  int32_t i = 0;
  Boolean b = 0;
  DescriptorEnumID e = 0;
  EXPECT_EQ(read.getIntegerProc(token, &i), errAEParamMissed); // no getKey yet
  ASSERT_TRUE(read.getKeyProc(token, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.getIntegerProc(token, &i), noErr);
  EXPECT_EQ(i, -40);
  EXPECT_EQ(read.getBooleanProc(token, &b), errAECoercionFail);
  ASSERT_TRUE(read.getKeyProc(token, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.getBooleanProc(token, &b), noErr);
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(read.getKeyProc(token, nullptr, nullptr, nullptr));
  EXPECT_EQ(read.getEnumeratedProc(token, &e), noErr);
  EXPECT_EQ(e, MakeFourCC("Lght"));
  // A null result pointer is reported as such even though the current item is an enumeration and
  // not an integer.
  EXPECT_EQ(read.getIntegerProc(token, nullptr), kParamErr);
  EXPECT_EQ(read.closeReadDescriptorProc(token), noErr);
  EXPECT_EQ(read.closeReadDescriptorProc(token), kParamErr); // a closed token is refused
}

TEST_F(DescriptorProcsTest, UnreadableHandlesGiveNoToken) {
  const DescriptorKeyID keys[] = {0};
  Handle junk = NewHostHandleWithBytes("not json");
  handles.push_back(junk);
  EXPECT_EQ(read.openReadDescriptorProc(junk, keys), nullptr);
  // A null handle is answered like unreadable text, with no token, so there is nothing to close in
  // either case.
  EXPECT_EQ(read.openReadDescriptorProc(nullptr, keys), nullptr);
}

TEST_F(DescriptorProcsTest, WrittenDescriptorComesBackAsAHandle) {
  PIWriteDescriptor token = write.openWriteDescriptorProc();
  ASSERT_NE(token, nullptr);
  write.putIntegerProc(token, kAmnt, 5);
  // Any value other than zero counts as true; the 2 is expected back as a plain true.
  write.putBooleanProc(token, kInvr, 2);
  write.putEnumeratedProc(token, kMode, MakeFourCC("FxMd"), MakeFourCC("SubV"));
  // The second put for kAmnt replaces the 5 in place, so the expected descriptor has kAmnt first,
  // with 6.
  write.putIntegerProc(token, kAmnt, 6);
  Handle result = nullptr;
  ASSERT_EQ(write.closeWriteDescriptorProc(token, &result), noErr);
  // The test disposes of the handle that close returned. The host's writtenDescriptor, compared
  // below, is that same handle, so it must not be added a second time.
  handles.push_back(result);
  Descriptor expected;
  expected.PutInteger(kAmnt, 6);
  expected.PutBoolean(kInvr, true);
  expected.PutEnumerated(kMode, MakeFourCC("FxMd"), MakeFourCC("SubV"));
  EXPECT_EQ(DescriptorOfHandle(result), expected);
  EXPECT_EQ(host.writtenDescriptor, result);
  EXPECT_EQ(write.putIntegerProc(token, kAmnt, 1), kParamErr); // closed
}

} // namespace
} // namespace qlhost
