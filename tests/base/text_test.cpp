#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/error.h"
#include "library/geometry.h"
#include "library/text.h"

namespace {

struct RangeCase {
    const char* text;
    int from;
    int to;
    const char* expected;
};

class StringRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(StringRange, FollowsIndexRuleInEveryRangeOperation) {
    const RangeCase& c = GetParam();
    EXPECT_STREQ(String(c.text, c.from, c.to).Text(), c.expected);

    StringBuffer appended("");
    appended.AppendRange(c.text, c.from, c.to);
    EXPECT_STREQ(appended.Text(), c.expected);

    StringBuffer sub;
    String(c.text).Substring(c.from, c.to, sub);
    EXPECT_STREQ(sub.Text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringRange,
                         ::testing::Values(RangeCase{"abcdef", 1, -2, "bcde"}, RangeCase{"abc", 5, 9, ""},
                                           RangeCase{"abc", -10, 2, "ab"}, RangeCase{"abc", 0, -1, "abc"},
                                           RangeCase{"abc", 2, 1, ""}, RangeCase{"abc", -2, -1, "c"},
                                           RangeCase{"", 0, -1, ""}, RangeCase{nullptr, 0, -1, ""}));

TEST(String, NullSharesOneEmptyText) {
    String a(nullptr), b(nullptr);
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.Length(), 0);
    String c("x");
    c = static_cast<const chr*>(nullptr);
    EXPECT_EQ(c.Text(), a.Text());
}

TEST(String, AssignFromInsideOwnTextCopiesBeforeFreeing) {
    String s("hello world");
    s = s.Text() + 6;
    EXPECT_STREQ(s.Text(), "world");
    const chr* own = s.Text();
    s = own;  // own pointer: nothing changes
    EXPECT_EQ(s.Text(), own);
}

TEST(String, CopiesAreDeep) {
    String a("abc");
    String b(a);
    EXPECT_NE(a.Text(), b.Text());
    String c;
    c = a;
    EXPECT_NE(c.Text(), a.Text());
    EXPECT_STREQ(c.Text(), "abc");
}

TEST(String, CompareIsUnsignedBytewise) {
    EXPECT_EQ(String("abc").Compare("abc"), 0);
    EXPECT_EQ(String("abc").Compare("abd"), -1);
    EXPECT_EQ(String("abd").Compare("abc"), 1);
    EXPECT_EQ(String("ab").Compare("abc"), -1);
    EXPECT_EQ(String("\xE9").Compare("z"), 1);
    EXPECT_EQ(String("").Compare(nullptr), 0);
}

struct CapacityCase {
    const char* text;
    int capacity;
    int growBy;
    int expected;
};

TEST(StringBuffer, ConstructorCapacityRule) {
    std::string forty(40, 'x');
    const CapacityCase cases[] = {
        {nullptr, 0, 0, 32}, {forty.c_str(), 10, 0, 42}, {nullptr, 64, 32, 64}, {"abc", 3, 5, 35}, {"ab", 4, 1, 4},
    };
    for (const auto& c : cases) {
        StringBuffer b(c.text, c.capacity, c.growBy);
        EXPECT_EQ(b.Capacity(), c.expected) << c.capacity << "/" << c.growBy;
        EXPECT_EQ(b.GrowBy(), c.growBy);
        EXPECT_STREQ(b.Text(), c.text ? c.text : "");
    }
}

TEST(StringBuffer, AppendGrowsToExactSize) {
    StringBuffer b(nullptr, 4, 100);
    b.Append("abcdef");
    EXPECT_EQ(b.Capacity(), 7);
    b.Append("");
    b.Append(nullptr);
    EXPECT_STREQ(b.Text(), "abcdef");
}

TEST(StringBuffer, AppendOwnTextDoubles) {
    StringBuffer b("abc", 4, 0);
    b.Append(b.Text());
    EXPECT_STREQ(b.Text(), "abcabc");
    b.Append(b.Text() + 4);
    EXPECT_STREQ(b.Text(), "abcabcbc");
    b.Insert(1, b.Text() + 6);
    EXPECT_STREQ(b.Text(), "abcbcabcbc");
}

TEST(StringBuffer, InsertAndRemoveFollowIndexRule) {
    StringBuffer b("data2.bin");
    b.Insert(0, "Cannot open (");
    b.Append(")");
    EXPECT_STREQ(b.Text(), "Cannot open (data2.bin)");
    b.Insert(-1, "!");
    EXPECT_STREQ(b.Text(), "Cannot open (data2.bin)!");
    b.Remove(2, 2);
    b.Remove(3, 1);
    EXPECT_STREQ(b.Text(), "Cannot open (data2.bin)!");
    b.Remove(-2, -1);
    EXPECT_STREQ(b.Text(), "Cannot open (data2.bin)");
    b.Remove(0, -1);
    EXPECT_STREQ(b.Text(), "");
    EXPECT_EQ(b.Length(), 0);
}

TEST(StringBuffer, AppendIntFormatsDecimal) {
    StringBuffer b("n=");
    b.AppendInt(-2147483647 - 1);
    EXPECT_STREQ(b.Text(), "n=-2147483648");
}

TEST(StringBuffer, FormatGrowsOnceToResultSize) {
    StringBuffer b(nullptr, 32, 0);
    std::string expected = std::string(191, 'a') + "12345" + "bcde";
    b.Format("%s%d%c%s", std::string(191, 'a').c_str(), 12345, 'b', "cde");
    EXPECT_STREQ(b.Text(), expected.c_str());
    EXPECT_EQ(b.Length(), 200);
    EXPECT_EQ(b.Capacity(), 201);
}

TEST(StringBuffer, FormatWithOwnTextAsFormatOrArgument) {
    StringBuffer b("x%dy");
    b.Format(b.Text(), 7);
    EXPECT_STREQ(b.Text(), "x7y");
    b.Format("%s/%s/%s/%s/%s/%s", b.Text(), b.Text(), b.Text(), b.Text(), b.Text(), b.Text());
    EXPECT_STREQ(b.Text(), "x7y/x7y/x7y/x7y/x7y/x7y");
    b.Format(nullptr);
    EXPECT_STREQ(b.Text(), "");
}

TEST(Rect, IntersectCases) {
    struct Case {
        Rect other;
        Rect expected;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}},
        {{20, 0, 5, 5}, {0, 0, 0, 0}},
        {{10, 0, 5, 5}, {10, 0, 0, 5}},
        {{0, 10, 10, 3}, {0, 10, 10, 0}},
        {{-5, -5, 30, 30}, {0, 0, 10, 10}},
    };
    Rect base(0, 0, 10, 10);
    for (const auto& c : cases) {
        Rect r = base.Intersect(c.other);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
    Rect huge(2147483000, 0, 2000, 10);
    EXPECT_EQ(huge.Intersect(Rect(2147483100, 0, 10, 10)), Rect(2147483100, 0, 10, 10));
}

static const chr kErrorFile[] = "resource_manager";

TEST(Error, CarriesMessageFileAndLine) {
    try {
        ZK_THROW("File not found (x)", 194);
    } catch (Error e) {
        Error copy(e);
        EXPECT_STREQ(copy.Message(), "File not found (x)");
        EXPECT_STREQ(copy.File(), "resource_manager");
        EXPECT_EQ(copy.Line(), 194);
    }
    int line = 0;
    try {
        line = __LINE__ + 1;
        ZK_THROW("plain");
    } catch (const Throwable& t) {
        EXPECT_EQ(t.Line(), line);
    }
}

}  // namespace
