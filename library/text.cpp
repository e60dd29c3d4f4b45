#include "library/text.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

chr g_emptyText[1] = {0};

int TextLength(const chr* s) { return s ? static_cast<int>(strlen(s)) : 0; }

}  // namespace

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
    text = copy.text;
    copy.text = g_emptyText;
    return *this;
}

int String::Length() const { return TextLength(text); }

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
    int64 step = grow >= 1 ? grow : initialCapacity;
    if (step < 32) step = 32;
    int64 cap = initialCapacity;
    if (cap <= length) cap += ((length - cap) / step + 1) * step;
    capacity = static_cast<int32>(cap);
    text = new chr[static_cast<size_t>(capacity)];
    if (length) memcpy(text, source, static_cast<size_t>(length));
    text[length] = 0;
}

StringBuffer::~StringBuffer() { delete[] text; }

bool StringBuffer::Owns(const chr* p) const { return p >= text && p < text + capacity; }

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
    // Copy the inserted text first: it may be part of this buffer.
    String copy(s);
    int64 needed = static_cast<int64>(length) + count + 1;
    if (needed > INT32_MAX) throw std::bad_alloc();
    if (needed > capacity) Reserve(static_cast<int>(needed));
    memmove(text + at + count, text + at, static_cast<size_t>(length - at) + 1);
    memcpy(text + at, copy.Text(), static_cast<size_t>(count));
    length += count;
    return *this;
}

StringBuffer& StringBuffer::Remove(int from, int to) {
    int a = ClampTextIndex(from, length);
    int b = ClampTextIndex(to, length);
    if (a >= b) return *this;
    memmove(text + a, text + b, static_cast<size_t>(length - b) + 1);
    length -= b - a;
    return *this;
}

StringBuffer& StringBuffer::AppendInt(int value) {
    chr scratch[16];
    snprintf(scratch, sizeof scratch, "%d", value);
    return Append(scratch);
}

StringBuffer& StringBuffer::FormatV(const chr* format, va_list args) {
    // Format into a separate block so that the format and the arguments may
    // point into this buffer; swap it in once complete.
    String formatCopy(format);
    va_list probe;
    va_copy(probe, args);
    int count = vsnprintf(nullptr, 0, formatCopy.Text(), probe);
    va_end(probe);
    if (count < 0) {
        length = 0;
        text[0] = 0;
        return *this;
    }
    int64 needed = static_cast<int64>(count) + 1;
    int newCapacity = needed > capacity ? static_cast<int>(needed) : capacity;
    chr* block = new chr[static_cast<size_t>(newCapacity)];
    va_list pass;
    va_copy(pass, args);
    vsnprintf(block, static_cast<size_t>(newCapacity), formatCopy.Text(), pass);
    va_end(pass);
    delete[] text;
    text = block;
    capacity = newCapacity;
    length = count;
    return *this;
}

StringBuffer& StringBuffer::Format(const chr* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

StringBuffer& StringBuffer::operator=(const chr* s) {
    if (s == text) return *this;
    String copy(s);
    Remove(0, -1);
    return Append(copy.Text());
}
