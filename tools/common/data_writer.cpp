/*
 * Appends values one after another to a single byte buffer, as text tokens or as little-endian
 * binary, the form being fixed at construction. The integer writers and String branch on that
 * form: text passes through Token, which looks after blanks and line length, and binary through
 * PutLE. Nothing in the output names a value, so the order of the calls is the format. Pictures
 * differ most: text keeps a name and binary the pixels, so callers hand over both.
 */
#include "tools/common/data_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Limits a string and also a text line without its line feed.
constexpr size_t kMaxString = 4095;

}  // namespace

// "Green Hills" becomes ^Green Hills^, an empty string ^^, and a line feed between two letters a
// bare '|'. A '^' inside a string that needs no quotes passes unchanged.
std::string TextToken(const std::string& s) {
    if (s.size() > kMaxString) throw std::runtime_error("string longer than 4095 bytes");
    std::string out;
    // An empty token would vanish between blanks, and a leading '^' would read as an opening
    // quote. The latter therefore ends in the throw below.
    bool quote = s.empty() || s[0] == '^';
    for (char c : s) {
        // '|' already stands for a line feed in the output, so a real one would come back changed.
        if (c == '|' || c == '\r' || c == '\0') {
            throw std::runtime_error("string \"" + s + "\" holds '|', CR or NUL, which the text form cannot keep");
        }
        if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '#') quote = true;
        out += c == '\n' ? '|' : c;
    }
    if (!quote) return out;
    if (s.find('^') != std::string::npos) {
        throw std::runtime_error("string \"" + s + "\" needs quotes and holds '^'");
    }
    return "^" + out + "^";
}

void DataWriter::Token(const std::string& token) {
    // The reader keeps 4095 bytes of a line: start a new line before a token
    // would pass that.
    if (token.size() > kMaxString) throw std::runtime_error("token longer than a text line");
    // The 1 is the separating blank: after 4000 bytes a token of 94 still fits, while one of 95
    // starts a new line.
    if (lineStarted_ && lineLength_ + 1 + token.size() > kMaxString) EndLine();
    if (lineStarted_) {
        bytes_.push_back(' ');
        ++lineLength_;
    }
    bytes_.insert(bytes_.end(), token.begin(), token.end());
    lineLength_ += token.size();
    lineStarted_ = true;
}

void DataWriter::PutLE(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void DataWriter::Signed(int64_t v, int width) {
    if (form_ == DataForm::Text) {
        Token(std::to_string(v));
    } else {
        // The cast keeps the two's complement bits, so the low bytes are right at any width: -2 in
        // two bytes is FE FF.
        PutLE(static_cast<uint64_t>(v), width);
    }
}

void DataWriter::Unsigned(uint64_t v, int width) {
    if (form_ == DataForm::Text) {
        Token(std::to_string(v));
    } else {
        PutLE(v, width);
    }
}

void DataWriter::String(const std::string& s) {
    if (form_ == DataForm::Text) {
        Token(TextToken(s));
        return;
    }
    // Checked before the length goes out, so a refused string leaves nothing behind.
    if (s.size() > kMaxString) throw std::runtime_error("string longer than 4095 bytes");
    PutLE(s.size(), 2);
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void DataWriter::NamedImage(const std::string& name) { String(name.empty() ? std::string("-") : name); }

void DataWriter::ImageByName(const std::string& name) { NamedImage(name); }

// Writes one rectangle row by row without clipping; callers keep it inside the picture. A pixel
// goes out as blue, green, red and, with alpha, the alpha byte.
void DataWriter::PutPixels(const DataPicture& p, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t c = p.At(x, y);
            if (p.alpha) {
                // Fully transparent pixels are stored black, as the by-name
                // path makes them, so both forms give the same pixels.
                PutLE((c >> 24) == 0 ? 0 : c, 4);
            } else {
                PutLE(c & 0xFFFFFFu, 3);
            }
        }
    }
}

static void CheckPicture(const DataPicture& p) {
    if (p.width < 0 || p.height < 0 || p.width > 65535 || p.height > 65535) {
        throw std::runtime_error("picture size outside 0..65535");
    }
    // At does no bounds check, so this keeps PutPixels inside the vector. The factors are widened
    // first because 65535 * 65535 overflows an int.
    if (p.argb.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height)) {
        throw std::runtime_error("picture pixels do not match its size");
    }
}

// The text form never looks at the picture, so a bad one is refused in binary only. There a byte
// of 0 or 1 says whether a picture follows.
void DataWriter::Image(const DataPicture* picture, const std::string& name) {
    if (form_ == DataForm::Text) {
        NamedImage(name);
        return;
    }
    if (picture == nullptr) {
        bytes_.push_back(0);
        return;
    }
    CheckPicture(*picture);
    bytes_.push_back(1);
    bytes_.push_back(picture->alpha ? 1 : 0);
    PutLE(static_cast<uint64_t>(picture->width), 2);
    PutLE(static_cast<uint64_t>(picture->height), 2);
    PutPixels(*picture, 0, 0, picture->width, picture->height);
}

void DataWriter::TiledImage(const DataPicture* picture, int tileWidth, int tileHeight, const std::string& name) {
    if (form_ == DataForm::Text) {
        NamedImage(name);
        return;
    }
    if (picture == nullptr) {
        bytes_.push_back(0);
        return;
    }
    CheckPicture(*picture);
    // A tile size of 0 would keep the loops below from ever advancing.
    if (tileWidth < 1 || tileHeight < 1 || tileWidth > 65535 || tileHeight > 65535) {
        throw std::runtime_error("tile size outside 1..65535");
    }
    bytes_.push_back(1);
    bytes_.push_back(picture->alpha ? 1 : 0);
    PutLE(static_cast<uint64_t>(picture->width), 2);
    PutLE(static_cast<uint64_t>(picture->height), 2);
    PutLE(static_cast<uint64_t>(tileWidth), 2);
    PutLE(static_cast<uint64_t>(tileHeight), 2);
    // Tiles at the right and bottom edges are cut, not padded: 100 x 70 in tiles of 64 x 64 gives
    // 64 x 64, 36 x 64, 64 x 6 and 36 x 6.
    for (int y = 0; y < picture->height; y += tileHeight) {
        int h = std::min(tileHeight, picture->height - y);
        for (int x = 0; x < picture->width; x += tileWidth) {
            PutPixels(*picture, x, y, std::min(tileWidth, picture->width - x), h);
        }
    }
}

void DataWriter::EndLine() {
    // On an empty line this does nothing, so repeated calls leave no blank lines.
    if (form_ != DataForm::Text || !lineStarted_) return;
    bytes_.push_back('\n');
    lineStarted_ = false;
    lineLength_ = 0;
}

void DataWriter::Comment(const std::string& text) {
    if (form_ != DataForm::Text) return;
    // A comment starts on its own line; behind a value it would share that value's line.
    EndLine();
    for (char c : text) {
        if (c == '\n' || c == '\r') throw std::runtime_error("a comment is one line");
    }
    std::string line = "; " + text + "\n";
    bytes_.insert(bytes_.end(), line.begin(), line.end());
}
