/*
 * Two owners of zero-terminated text: String holds a copy of exactly the needed size, and
 * StringBuffer edits text in a block with a capacity. Both measure null input as empty text and
 * pass their ranges through ClampTextIndex. StringBuffer's methods accept text from the buffer
 * itself, so they check with Owns or finish reading before the old block is freed or overwritten.
 */
#include "library/text.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

namespace {

// Shared by every String without a block of its own, so text is never null. Free tells it by its
// address and does not delete it.
chr g_emptyText[1] = {0};

int TextLength(const chr* s) { return s ? static_cast<int>(strlen(s)) : 0; }

}  // namespace

// Maps any index into 0..length. Negative ones count back from the end, with -1 the end itself:
// for length 5, -1 gives 5, -2 gives 4 and -7 gives 0. So the range 0, -1 is the whole text.
int ClampTextIndex(int index, int length) {
    if (index < 0) {
        int64 i = static_cast<int64>(length) + index + 1;
        return i < 0 ? 0 : static_cast<int>(i);
    }
    return index >= length ? length : index;
}

// --- String -------------------------------------------------------------------

String::String(const chr* source, int from, int to) : text(g_emptyText) { Assign(source, from, to); }

String::String(const String& other) : text(g_emptyText) { Assign(other.text, 0, -1); }

String& String::operator=(const String& other) {
    if (this != &other) *this = other.text;
    return *this;
}

String::~String() { Free(); }

void String::Free() {
    if (text != g_emptyText) delete[] text;
    text = g_emptyText;
}

// Does not free the old text, so it is only for a String that still holds the shared empty text.
// The end is exclusive: "hello" with 1, 3 gives "el". A reversed range gives an empty text.
void String::Assign(const chr* source, int from, int to) {
    if (!source) return;
    int n = TextLength(source);
    int a = ClampTextIndex(from, n);
    int b = ClampTextIndex(to, n);
    if (a > b) b = a;
    chr* copy = new chr[b - a + 1];
    memcpy(copy, source + a, static_cast<size_t>(b - a));
    copy[b - a] = 0;
    text = copy;
}

String& String::operator=(const chr* source) {
    if (source == text) return *this;
    // Copy first: `source` may point into the text about to be freed.
    String copy(source);
    Free();
    // Takes over the copy's block; resetting the copy keeps its destructor from freeing it.
    text = copy.text;
    copy.text = g_emptyText;
    return *this;
}

int String::Length() const { return TextLength(text); }

// Compares as unsigned bytes, so values from 128 up sort after ASCII. A text sorts after its own
// prefix: "ab" against "abc" gives -1.
int String::Compare(const chr* other) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : g_emptyText);
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    if (*a == *b) return 0;
    return *a < *b ? -1 : 1;
}

StringBuffer& String::Substring(int from, int to, StringBuffer& out) const {
    out.Remove(0, -1);
    return out.AppendRange(text, from, to);
}

// --- StringBuffer -------------------------------------------------------------

StringBuffer::StringBuffer(const chr* source, int initialCapacity, int grow)
    : text(nullptr), length(TextLength(source)), capacity(initialCapacity), growBy(grow) {
    // Capacity counts the terminating zero, so it must exceed the length. Length 40 with initial
    // capacity 16 and grow 0 takes a step of 32 and ends at 48.
    int64 step = grow >= 1 ? grow : initialCapacity;
    if (step < 32) step = 32;
    int64 cap = initialCapacity;
    if (cap <= length) cap += ((length - cap) / step + 1) * step;
    if (cap > INT32_MAX) throw std::bad_alloc();
    capacity = static_cast<int32>(cap);
    text = new chr[static_cast<size_t>(capacity)];
    if (length) memcpy(text, source, static_cast<size_t>(length));
    text[length] = 0;
}

StringBuffer::~StringBuffer() { delete[] text; }

bool StringBuffer::Owns(const chr* p) const {
    // std::less_equal gives a total order even for pointers into other blocks.
    std::less_equal<const chr*> le;
    return p && le(text, p) && le(p, text + length);
}

// Can also shrink, but never below the text and its zero. Pointers into the old block are invalid
// afterwards.
void StringBuffer::Reserve(int newCapacity) {
    if (newCapacity == capacity) return;
    if (newCapacity < length + 1) newCapacity = length + 1;
    chr* block = new chr[static_cast<size_t>(newCapacity)];
    memcpy(block, text, static_cast<size_t>(length) + 1);
    delete[] text;
    text = block;
    capacity = newCapacity;
}

void StringBuffer::AppendBytes(const chr* s, int count) {
    if (count <= 0) return;
    int64 needed = static_cast<int64>(length) + count + 1;
    if (needed > capacity) {
        if (needed > INT32_MAX) throw std::bad_alloc();
        // `s` may lie in the block that Reserve frees: keep its offset.
        if (Owns(s)) {
            ptrdiff_t offset = s - text;
            Reserve(static_cast<int>(needed));
            s = text + offset;
        } else {
            Reserve(static_cast<int>(needed));
        }
    }
    // The first new byte overwrites the old terminating zero, so a new one is written below.
    memmove(text + length, s, static_cast<size_t>(count));
    length += count;
    text[length] = 0;
}

StringBuffer& StringBuffer::Append(const chr* s) {
    AppendBytes(s, TextLength(s));
    return *this;
}

StringBuffer& StringBuffer::AppendRange(const chr* s, int from, int to) {
    int n = TextLength(s);
    int a = ClampTextIndex(from, n);
    int b = ClampTextIndex(to, n);
    if (a < b) AppendBytes(s + a, b - a);
    return *this;
}

StringBuffer& StringBuffer::Insert(int position, const chr* s) {
    int count = TextLength(s);
    if (count == 0) return *this;
    int at = ClampTextIndex(position, length);
    // Text taken from this buffer moves with the tail: copy it out first.
    String copy(Owns(s) ? s : nullptr);
    if (Owns(s)) s = copy.Text();
    int64 needed = static_cast<int64>(length) + count + 1;
    if (needed > INT32_MAX) throw std::bad_alloc();
    if (needed > capacity) Reserve(static_cast<int>(needed));
    // The extra byte moves the terminating zero along with the tail.
    memmove(text + at + count, text + at, static_cast<size_t>(length - at) + 1);
    memcpy(text + at, s, static_cast<size_t>(count));
    length += count;
    return *this;
}

// The end is exclusive and the capacity stays: "abcdef" with 1, 3 becomes "adef".
StringBuffer& StringBuffer::Remove(int from, int to) {
    int a = ClampTextIndex(from, length);
    int b = ClampTextIndex(to, length);
    if (a >= b) return *this;
    memmove(text + a, text + b, static_cast<size_t>(length - b) + 1);
    length -= b - a;
    return *this;
}

StringBuffer& StringBuffer::AppendInt(int value) {
    // Enough for the longest int, -2147483648: 11 characters and the zero.
    chr scratch[16];
    snprintf(scratch, sizeof scratch, "%d", value);
    return Append(scratch);
}

StringBuffer& StringBuffer::FormatV(const chr* format, va_list args) {
    // The format and the arguments may point into this buffer, so the result
    // is built aside (on the stack when short) and copied in once complete.
    // Each pass formats from its own copy of `args`. The capacity grows to
    // exactly the result and its terminating zero when that does not fit.
    const chr* pattern = format ? format : "";
    chr scratch[256];
    va_list pass;
    va_copy(pass, args);
    int count = vsnprintf(scratch, sizeof scratch, pattern, pass);
    va_end(pass);
    if (count < 0) {
        // Formatting error (such as an unencodable wide character): no result.
        length = 0;
        text[0] = 0;
        return *this;
    }
    if (count == INT32_MAX) throw std::bad_alloc();
    const chr* result = scratch;
    chr* block = nullptr;
    // The count excludes the zero, so 255 characters still fit in scratch and 256 do not.
    if (count >= static_cast<int>(sizeof scratch)) {
        block = new chr[static_cast<size_t>(count) + 1];
        va_copy(pass, args);
        int again = vsnprintf(block, static_cast<size_t>(count) + 1, pattern, pass);
        va_end(pass);
        if (again != count) {
            delete[] block;
            length = 0;
            text[0] = 0;
            return *this;
        }
        result = block;
    }
    if (count + 1 > capacity) {
        // The block already has exactly the needed size, so it becomes the text without another
        // copy.
        if (block) {
            delete[] text;
            text = block;
            capacity = count + 1;
            length = count;
            return *this;
        }
        chr* grown = new chr[static_cast<size_t>(count) + 1];
        delete[] text;
        text = grown;
        capacity = count + 1;
    }
    memcpy(text, result, static_cast<size_t>(count) + 1);
    length = count;
    delete[] block;
    return *this;
}

// Replaces the current text; it does not append.
StringBuffer& StringBuffer::Format(const chr* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

StringBuffer& StringBuffer::operator=(const chr* s) {
    if (s == text) return *this;
    if (Owns(s)) {
        // A tail of this buffer's own text: slide it to the front.
        int count = TextLength(s);
        memmove(text, s, static_cast<size_t>(count) + 1);
        length = count;
        return *this;
    }
    // Text from outside is not harmed by clearing first. Null appends nothing and leaves the
    // buffer empty.
    length = 0;
    text[0] = 0;
    return Append(s);
}
