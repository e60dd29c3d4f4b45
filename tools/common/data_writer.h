// DataWriter: writes a data table in the text or the binary form, the mirror
// of the game's DataReader. Values are written in the loader's read order.
//
// Text form: one token per value, separated by blanks, lines broken where the
// caller asks; plain decimal numbers; strings quoted with ^...^ when they hold
// a blank, tab, ',', ';' or '#', are empty or start with '^'; a line feed in a
// string is written as '|'. Images are written by name ("-" for none).
// Binary form: little-endian values, u16-length strings, embedded pixels.
//
// What a reader could not give back exactly is refused with
// std::runtime_error: a string longer than 4095 bytes, a text string holding
// '|', CR or NUL, a quoted string holding '^', images beyond 65535 pixels.
#ifndef ZARKEL_TOOLS_DATA_WRITER_H
#define ZARKEL_TOOLS_DATA_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

enum class DataForm { Text, Binary };

// A picture to embed: ARGB8888 pixels, row by row from the top.
struct DataPicture {
    int width = 0;
    int height = 0;
    bool alpha = false;  // stored with 4 bytes per pixel (else 3, alpha dropped)
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

class DataWriter {
public:
    explicit DataWriter(DataForm form) : form_(form) {}

    DataForm Form() const { return form_; }
    void S8(int8_t v) { Signed(v, 1); }
    void U8(uint8_t v) { Unsigned(v, 1); }
    void S16(int16_t v) { Signed(v, 2); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void S32(int32_t v) { Signed(v, 4); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void String(const std::string& s);
    // Embedded image (read with ReadImage): the binary form stores `picture`
    // (null: none), the text form stores `name` ("" or "-": none).
    void Image(const DataPicture* picture, const std::string& name);
    // Embedded tiled image (ReadTiledImage); tiles must be at least 1 x 1.
    void TiledImage(const DataPicture* picture, int tileWidth, int tileHeight, const std::string& name);
    // Image named in both forms (ReadImageByName, ReadTiledImageByName); "" or "-": none.
    void ImageByName(const std::string& name);
    // Text form: ends the line (layout only). Binary form: nothing.
    void EndLine();
    // Text form: a "; comment" line. Binary form: nothing.
    void Comment(const std::string& text);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Signed(int64_t v, int width);
    void Unsigned(uint64_t v, int width);
    void Token(const std::string& token);
    void PutLE(uint64_t v, int width);
    void PutPixels(const DataPicture& p, int x0, int y0, int w, int h);
    void NamedImage(const std::string& name);

    DataForm form_;
    std::vector<uint8_t> bytes_;
    bool lineStarted_ = false;
    size_t lineLength_ = 0;
};

// Quoting rule of the text form: the token as written for the string `s`.
std::string TextToken(const std::string& s);

#endif
