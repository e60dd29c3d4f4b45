/*
 * Pins down the string classes, Rect and Error of the library by example. String and StringBuffer
 * share one index rule for ranges and positions, and take null as empty text and pointers into
 * their own text as arguments. The StringBuffer tests also check exact capacities, which count the
 * terminating zero, so a change in the growth policy shows up here. The Error tests cover the
 * ZK_THROW macro and the ownership of copied texts.
 */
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

// The from index is included and to is not; a negative index i means length + 1 + i, so -1 is the
// end of the text. For abcdef, 1 to -2 is 1 to 5 and gives bcde. Indexes beyond either end are
// clamped, -10 to 0 and 9 to 3 for abc, and a start at or after the end gives an empty text. Null
// counts as empty text.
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

// Equal pointers are checked, not just equal contents: null texts must use the one shared block,
// also after an assignment.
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
    // 0xE9 is 233, above z at 122; as a signed char it would be -23 and sort first.
    EXPECT_EQ(String("\xE9").Compare("z"), 1);
    EXPECT_EQ(String("").Compare(nullptr), 0);
}

struct CapacityCase {
    const char* text;
    int capacity;
    int growBy;
    int expected;
};

// A text that does not fit with its terminating zero gets the requested capacity plus 32: 0 gives
// 32, 10 gives 42 for 40 characters, and 3 gives 35 for abc, which needs 4. In the other two cases
// the request stands. growBy is stored but changes no capacity here.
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
    // Six characters and the zero need 7; the growBy of 100 does not enter into it.
    b.Append("abcdef");
    EXPECT_EQ(b.Capacity(), 7);
    b.Append("");
    b.Append(nullptr);
    EXPECT_STREQ(b.Text(), "abcdef");
}

TEST(StringBuffer, AppendOwnTextDoubles) {
    // Capacity 4 is already full with abc, so Append has to grow while its argument points into
    // the old block.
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
    // An empty range and a reversed one both remove nothing.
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
    // 191 + 5 + 1 + 3 = 200 characters, and one more for the zero.
    EXPECT_EQ(b.Length(), 200);
    EXPECT_EQ(b.Capacity(), 201);
}

TEST(StringBuffer, FormatWithOwnTextAsFormatOrArgument) {
    StringBuffer b("x%dy");
    // The format text is in the buffer that receives the result, so it must not be overwritten
    // while it is being read.
    b.Format(b.Text(), 7);
    EXPECT_STREQ(b.Text(), "x7y");
    b.Format("%s/%s/%s/%s/%s/%s", b.Text(), b.Text(), b.Text(), b.Text(), b.Text(), b.Text());
    EXPECT_STREQ(b.Text(), "x7y/x7y/x7y/x7y/x7y/x7y");
    b.Format(nullptr);
    EXPECT_STREQ(b.Text(), "");
}

TEST(StringBuffer, InsertPositionFollowsIndexRule) {
    const struct {
        int position;
        const char* expected;
    } cases[] = {
        {0, "*abc"}, {1, "a*bc"}, {3, "abc*"}, {100, "abc*"}, {-1, "abc*"}, {-2, "ab*c"}, {-4, "*abc"}, {-100, "*abc"},
    };
    for (const auto& c : cases) {
        // abc fills capacity 4 exactly, so the one inserted character forces a growth to 5.
        StringBuffer b("abc", 4, 0);
        b.Insert(c.position, "*");
        EXPECT_STREQ(b.Text(), c.expected) << c.position;
        EXPECT_EQ(b.Length(), 4);
        EXPECT_EQ(b.Capacity(), 5) << "grows to exactly length + 1";
    }
}

TEST(StringBuffer, RemoveRangeFollowsIndexRule) {
    const struct {
        int from;
        int to;
        const char* expected;
    } cases[] = {
        {2, 2, "abcdef"}, {3, 1, "abcdef"}, {0, -1, ""},  {1, 3, "adef"}, {-3, -1, "abcd"},
        {4, 100, "abcd"}, {-100, 2, "cdef"}, {6, 9, "abcdef"}, {0, -2, "f"},
    };
    // On abcdef the index -3 is 4, so -3 to -1 removes ef, and 0 to -2 leaves the last character.
    for (const auto& c : cases) {
        StringBuffer b("abcdef");
        b.Remove(c.from, c.to);
        EXPECT_STREQ(b.Text(), c.expected) << c.from << ".." << c.to;
        EXPECT_EQ(b.Length(), static_cast<int>(strlen(c.expected)));
    }
}

TEST(StringBuffer, ReserveKeepsTextAndNeverDropsBelowLength) {
    StringBuffer b("hello", 16, 0);
    const chr* before = b.Text();
    b.Reserve(16);
    EXPECT_EQ(b.Text(), before) << "same capacity: no reallocation";
    // A smaller request shrinks the block but stops at 5 characters plus the zero; pointers taken
    // from Text() earlier may then be stale.
    b.Reserve(2);
    EXPECT_EQ(b.Capacity(), 6);
    EXPECT_STREQ(b.Text(), "hello");
    b.Reserve(100);
    EXPECT_EQ(b.Capacity(), 100);
    EXPECT_STREQ(b.Text(), "hello");
}

TEST(StringBuffer, AssignReplacesContent) {
    StringBuffer b("first", 8, 0);
    b = "second text";
    EXPECT_STREQ(b.Text(), "second text");
    EXPECT_EQ(b.Capacity(), 12);
    const chr* own = b.Text();
    b = own;
    EXPECT_STREQ(b.Text(), "second text");
    b = b.Text() + 7;  // a tail of its own text
    EXPECT_STREQ(b.Text(), "text");
    EXPECT_EQ(b.Length(), 4);
    b = static_cast<const chr*>(nullptr);
    EXPECT_STREQ(b.Text(), "");
    EXPECT_EQ(b.Length(), 0);
}

TEST(StringBuffer, AppendRangeOfOwnText) {
    StringBuffer b("abcdef", 7, 0);
    b.AppendRange(b.Text(), 1, 4);
    EXPECT_STREQ(b.Text(), "abcdefbcd");
    EXPECT_EQ(b.Capacity(), 10);
}

TEST(StringBuffer, FormatCapacityOnlyGrowsWhenResultDoesNotFit) {
    const struct {
        int capacity;
        int resultLength;
        int expectedCapacity;
    } cases[] = {
        {32, 31, 32}, {32, 32, 33}, {32, 200, 201}, {32, 2000, 2001}, {4096, 2000, 4096}, {300, 299, 300},
    };
    for (const auto& c : cases) {
        StringBuffer b("old content", c.capacity, 0);
        const chr* block = b.Text();
        // The tail 1234-x adds 6 characters, so head fills the rest. A result of 31 fits capacity
        // 32 with its zero, one of 32 needs 33, and a capacity of 4096 stays as it is for 2000.
        std::string head(static_cast<size_t>(c.resultLength - 6), 'q');
        b.Format("%s%d%c%s", head.c_str(), 1234, '-', "x");
        EXPECT_EQ(b.Length(), c.resultLength);
        EXPECT_EQ(b.Capacity(), c.expectedCapacity) << c.capacity << " <- " << c.resultLength;
        EXPECT_EQ(std::string(b.Text()), head + "1234-x");
        if (c.expectedCapacity == c.capacity) {
            EXPECT_EQ(b.Text(), block) << "a result that fits reuses the block";
        }
    }
}

TEST(StringBuffer, FormatLongResultFromOwnText) {
    StringBuffer b(std::string(300, 'z').c_str(), 301, 0);
    // Offset 297 of 300 leaves zzz. The result has 1 + 300 + 1 + 3 + 1 + 3 + 1 = 310 characters,
    // hence capacity 311; the arguments must stay readable until it is complete.
    b.Format("[%s|%.3s|%d]", b.Text(), b.Text() + 297, b.Length());
    EXPECT_EQ(std::string(b.Text()), "[" + std::string(300, 'z') + "|zzz|300]");
    EXPECT_EQ(b.Capacity(), 311);
}

TEST(StringBuffer, FormatErrorStopsWithEmptyResult) {
    StringBuffer b("keep", 8, 0);
    // An unencodable wide character makes the formatter fail outright.
    b.Format("x%lsy", L"\x100");
    // The x formatted before the failure must not remain, and the buffer must stay usable, as the
    // Append shows.
    EXPECT_STREQ(b.Text(), "");
    EXPECT_EQ(b.Length(), 0);
    b.Append("ok");
    EXPECT_STREQ(b.Text(), "ok");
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
    // Rects that share an edge give an empty rect at that edge, such as {10, 0, 0, 5}; rects that
    // lie apart give four zeros.
    Rect base(0, 0, 10, 10);
    for (const auto& c : cases) {
        Rect r = base.Intersect(c.other);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
    // x + width is 2147485000 here, beyond the largest int 2147483647, so the right edge cannot be
    // computed in plain int.
    Rect huge(2147483000, 0, 2000, 10);
    EXPECT_EQ(huge.Intersect(Rect(2147483100, 0, 10, 10)), Rect(2147483100, 0, 10, 10));
}

// ZK_THROW takes the file name from this constant, which has to be in scope where the macro is
// used.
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
        // With one argument ZK_THROW reports the line it stands on, so the throw has to stay
        // directly below this line.
        line = __LINE__ + 1;
        ZK_THROW("plain");
    } catch (const Throwable& t) {
        EXPECT_EQ(t.Line(), line);
    }
}

TEST(Error, CopiesOwnTheirTexts) {
    StringBuffer message("Cannot open (data2.bin)");
    Error original(message.Text(), "resource_manager", 151);
    // Changing the source text after construction shows that the Error made its own copy.
    message = "overwritten";
    Error copy(original);
    Error assigned(nullptr, nullptr, 0);
    EXPECT_STREQ(assigned.Message(), "");
    EXPECT_STREQ(assigned.File(), "");
    assigned = copy;
    EXPECT_NE(assigned.Message(), copy.Message());
    EXPECT_STREQ(assigned.Message(), "Cannot open (data2.bin)");
    EXPECT_STREQ(assigned.File(), "resource_manager");
    EXPECT_EQ(assigned.Line(), 151);
    EXPECT_STREQ(original.Message(), "Cannot open (data2.bin)");
}

}  // namespace
