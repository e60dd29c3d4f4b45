/*
 * Splits a text table into tokens and turns them into numbers, strings or image names. ReadLine
 * copies the next non-empty line into line, and NextToken cuts tokens out of that copy in place,
 * fetching lines as it needs them. The returned token points into line, so a later call may
 * overwrite it. When the data runs out, reads get the empty token, which counts as 0, as empty
 * text or as no image.
 */
#include "game/data/data_text_reader.h"

#include <cstring>

namespace {

// A run of these counts as one gap: "1,,2" holds two tokens, and an empty one is written ^^.
inline bool IsSeparator(chr c) { return c == ' ' || c == '\t' || c == ','; }
inline bool IsLineBreak(uint8 c) { return c == 13 || c == 10; }
inline bool IsComment(chr c) { return c == ';' || c == '#'; }

// Every character counts as the digit c - '0' (unsigned byte, modulo 2^32).
uint32 FoldDecimal(const chr* s) {
    // No character is refused: "1.5" folds to 1, then 10 - 2 = 8, then 85. Empty text gives 0.
    uint32 v = 0;
    for (; *s; ++s) v = v * 10u + (static_cast<uint32>(static_cast<uint8>(*s)) - 48u);
    return v;
}

}  // namespace

TextDataReader::TextDataReader(const chr* name, void* block, uint32 size, ResourceManager* owner)
    : DataReader(name, block, size, owner), lineCursor(0), lineLength(0), token(line), tokenLength(0), quoted(false) {
    line[0] = '\0';
}

bool TextDataReader::ReadLine() {
    lineCursor = 0;
    lineLength = 0;
    line[0] = '\0';
    while (position < size && IsLineBreak(data[position])) ++position;
    if (position >= size) return false;
    uint32 start = position;
    while (position < size && !IsLineBreak(data[position])) ++position;
    uint32 length = position - start;
    // position already stands at the end of the whole line, so the cut part is not read as a line
    // of its own.
    if (length > kMaxLine) length = kMaxLine;  // the rest of the line is dropped
    std::memcpy(line, data + start, length);
    line[length] = '\0';
    lineLength = length;
    return true;
}

const chr* TextDataReader::NextToken() {
    for (;;) {
        if (lineCursor >= lineLength) {
            if (!ReadLine()) {
                token = line;  // line[0] is 0: the empty token, at every later read too
                tokenLength = 0;
                quoted = false;
                return token;
            }
        }
        while (lineCursor < lineLength && IsSeparator(line[lineCursor])) ++lineCursor;
        if (lineCursor >= lineLength) continue;
        if (IsComment(line[lineCursor])) {
            lineCursor = lineLength;
            continue;
        }
        // Between two ^ signs, separators and comment signs are plain text, so ^a, b^ is the one
        // token "a, b". Without a closing ^ the token runs to the end of the line.
        quoted = line[lineCursor] == '^';
        if (quoted) ++lineCursor;
        uint32 start = lineCursor;
        uint32 end = lineLength;
        if (quoted) {
            while (lineCursor < lineLength && line[lineCursor] != '^') ++lineCursor;
            end = lineCursor;
            if (lineCursor < lineLength) ++lineCursor;  // the closing '^'
        } else {
            while (lineCursor < lineLength) {
                chr c = line[lineCursor];
                if (IsSeparator(c)) {
                    // Steps past the separator, because line[end] is overwritten with the
                    // terminator below.
                    end = lineCursor++;
                    break;
                }
                if (IsComment(c)) {
                    end = lineCursor;
                    lineCursor = lineLength;  // the rest of the line is a comment
                    break;
                }
                ++lineCursor;
            }
        }
        for (uint32 i = start; i < end; ++i) {
            if (line[i] == '|') line[i] = '\n';
        }
        line[end] = '\0';
        token = line + start;
        tokenLength = end - start;
        return token;
    }
}

uint64 TextDataReader::ValuesLeft() {
    // The rest of the current line, the line break, then the unread data;
    // every value but the last needs a byte and a separator.
    uint64 bytes = static_cast<uint64>(lineLength - lineCursor) + 1 + (size - position);
    // With "1,2" left in the line and no data after it, bytes is 4 and the result 2. At the very
    // end it is still 1, so this is a limit, not a count.
    return (bytes + 1) / 2;
}

uint32 TextDataReader::ReadSigned() {
    const chr* s = NextToken();
    bool negative = *s == '-';
    if (negative) ++s;
    uint32 v = FoldDecimal(s);
    // Negated as unsigned, where wrapping is defined: "-5" gives 0xFFFFFFFB.
    return negative ? 0u - v : v;
}

uint32 TextDataReader::ReadUnsigned() {
    const chr* s = NextToken();
    // ReadSigned does not know the 0x form. Here "0x1F" gives 1, then 1 * 16 + 15 = 31, while a
    // bare "0x" is folded as decimal.
    if (std::strlen(s) > 2 && s[0] == '0' && s[1] == 'x') {
        uint32 v = 0;
        for (s += 2; *s; ++s) {
            uint8 c = static_cast<uint8>(*s);
            uint32 digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10u;
            } else {
                digit = static_cast<uint8>(c - 'A') + 10u;
            }
            v = v * 16u + digit;
        }
        return v;
    }
    return FoldDecimal(s);
}

void TextDataReader::ReadString(const chr** text, uint32* length) {
    NextToken();
    if (text) *text = token;
    if (length) *length = tokenLength;
}

const chr* TextDataReader::ReadString() { return NextToken(); }

Image* TextDataReader::ReadImage(int group, int pixelFormat) { return ReadImageByName(group, pixelFormat); }

Image* TextDataReader::ReadImageByName(int group, int pixelFormat) {
    // The name is taken from the table even when no image source is installed, so later reads stay
    // in step.
    return LoadNamedImage(NextToken(), group, pixelFormat);
}

TiledImage* TextDataReader::ReadTiledImage(int group, int pixelFormat) {
    return ReadTiledImageByName(group, pixelFormat);
}

TiledImage* TextDataReader::ReadTiledImageByName(int group, int pixelFormat) {
    return LoadNamedTiledImage(NextToken(), group, pixelFormat);
}
