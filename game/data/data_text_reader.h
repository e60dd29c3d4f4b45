// The text form of a data table. Lines end at CR or LF (empty lines produce
// nothing); tokens are separated by blanks, tabs and commas; ';' and '#'
// start a comment; ^...^ quotes a token; '|' reads as a line feed. Numbers
// fold every character into the value as a decimal digit (c - '0', modulo
// 2^32), so malformed numbers are not reported; "0x" starts a hexadecimal
// unsigned value. Images are named ("-" for none).
#ifndef ZARKEL_GAME_DATA_DATA_TEXT_READER_H
#define ZARKEL_GAME_DATA_DATA_TEXT_READER_H

#include "game/data/data_reader.h"

class TextDataReader : public DataReader {
public:
    // Longest line kept; the rest of a longer line is dropped.
    static constexpr uint32 kMaxLine = 4095;

    TextDataReader(const chr* name, void* block, uint32 size, ResourceManager* owner);

    int8 ReadS8() override { return static_cast<int8>(ReadSigned()); }
    uint8 ReadU8() override { return static_cast<uint8>(ReadUnsigned()); }
    int16 ReadS16() override { return static_cast<int16>(ReadSigned()); }
    uint16 ReadU16() override { return static_cast<uint16>(ReadUnsigned()); }
    int32 ReadS32() override { return static_cast<int32>(ReadSigned()); }
    uint32 ReadU32() override { return ReadUnsigned(); }
    void ReadString(const chr** text, uint32* length) override;
    const chr* ReadString() override;
    Image* ReadImage(int group, int pixelFormat) override;
    Image* ReadImageByName(int group, int pixelFormat) override;
    TiledImage* ReadTiledImage(int group, int pixelFormat) override;
    TiledImage* ReadTiledImageByName(int group, int pixelFormat) override;

    // The next token, zero-terminated ("" at the end of the data).
    const chr* NextToken();
    bool TokenWasQuoted() const { return quoted; }

protected:
    uint64 ValuesLeft() override;

private:
    bool ReadLine();
    uint32 ReadSigned();
    uint32 ReadUnsigned();

    chr line[kMaxLine + 1];
    uint32 lineCursor;
    uint32 lineLength;
    const chr* token;
    uint32 tokenLength;
    bool quoted;
};

#endif
