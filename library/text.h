// Text values: String (immutable, owned copy or the shared empty text) and
// StringBuffer (growable text for paths and messages).
//
// Index rule of every range operation: for a text of length n a negative index
// i stands for n + i + 1 (-1 is the end, -2 the last character), raised to 0;
// an index at or beyond n becomes n. Ranges are [from, to); from > to is empty.
#ifndef ZARKEL_LIBRARY_TEXT_H
#define ZARKEL_LIBRARY_TEXT_H

#include <cstdarg>

#include "library/types.h"

class StringBuffer;

// Applies the index rule to `index` for a text of `length` bytes.
int ClampTextIndex(int index, int length);

class String {
public:
    // Copy of [from, to) of `text`; null gives the shared empty text.
    String(const chr* text = nullptr, int from = 0, int to = -1);
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    // Frees the old text and copies `text`; nothing when `text` is this
    // string's own pointer. A pointer into this string's text is safe.
    String& operator=(const chr* text);

    const chr* Text() const { return text; }
    int Length() const;
    // Byte-wise comparison as unsigned characters: -1, 0 or 1. Null is empty.
    int Compare(const chr* other) const;
    // Empties `out`, appends [from, to) of this text, returns `out`.
    StringBuffer& Substring(int from, int to, StringBuffer& out) const;

private:
    void Assign(const chr* source, int from, int to);
    void Free();

    chr* text;  // never null
};

class StringBuffer {
public:
    // Capacity starts at `capacity` and rises in steps of s (growBy when >= 1,
    // else capacity; at least 32) until it exceeds the text's length.
    StringBuffer(const chr* text = nullptr, int capacity = 64, int growBy = 32);
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;
    ~StringBuffer();

    const chr* Text() const { return text; }
    int Length() const { return length; }
    int Capacity() const { return capacity; }
    int GrowBy() const { return growBy; }

    // Reallocates to max(capacity, length + 1); nothing when equal to now.
    void Reserve(int capacity);
    // Appending and inserting accept pointers into this buffer's own text.
    StringBuffer& Append(const chr* s);
    StringBuffer& AppendRange(const chr* s, int from, int to);
    StringBuffer& Insert(int position, const chr* s);
    StringBuffer& Remove(int from, int to);
    StringBuffer& AppendInt(int value);
    // Replace the content with the printf-style result; arguments may point
    // into this buffer. A formatting error leaves the buffer empty.
    StringBuffer& FormatV(const chr* format, va_list args);
    StringBuffer& Format(const chr* format, ...) __attribute__((format(printf, 2, 3)));
    StringBuffer& operator=(const chr* s);

private:
    void AppendBytes(const chr* s, int count);
    bool Owns(const chr* p) const;

    chr* text;
    int32 length;
    int32 capacity;
    int32 growBy;
};

#endif
