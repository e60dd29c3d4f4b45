// Random sequences of StringBuffer and String operations checked against a
// std::string model of the index rule, including texts taken from the
// buffer's own block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/text.h"

namespace {

// Turns the fuzzer's bytes into a run of edits and applies each one to a StringBuffer and to a
// std::string model, aborting at the first difference. Input hands out bytes, signed indices and
// text pieces, Clamp and Range restate the index rule for the model, and CheckBuffer compares both
// sides after construction and after each operation. The model must change in step with the
// buffer, because tails and insert positions are worked out from its size.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool Empty() const { return pos >= size; }
    // Past the end this yields 0, so an operation started on the last byte still gets all its
    // operands.
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    int Index() { return static_cast<int8_t>(Byte()); }  // -128..127: both signs and past the ends
    // A zero-free piece of up to 63 bytes.
    std::string Piece() {
        std::string s;
        size_t n = Byte() % 64;
        while (n-- && pos < size) {
            uint8_t c = data[pos++];
            // A zero would end the C string early while the std::string ran on, so it is replaced.
            s.push_back(c ? static_cast<char>(c) : 'z');
        }
        return s;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Maps an index onto 0..n, where -1 means the end itself: for n = 5, -1 gives 5, -2 gives 4, -7
// gives 0 and 9 gives 5.
int Clamp(int i, int n) {
    if (i < 0) return n + i + 1 < 0 ? 0 : n + i + 1;
    return i >= n ? n : i;
}

// The end is exclusive and a reversed range is empty: for "abcd", 1 to -2 clamps to 1 and 3 and
// gives "bc".
std::string Range(const std::string& s, int from, int to) {
    int n = static_cast<int>(s.size());
    int a = Clamp(from, n), b = Clamp(to, n);
    return a < b ? s.substr(a, b - a) : std::string();
}

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "mismatch after %s\n", what);
        abort();
    }
}

void CheckBuffer(const StringBuffer& b, const std::string& model, const char* what) {
    Check(b.Length() == static_cast<int>(model.size()), what);
    Check(b.Capacity() >= b.Length() + 1, what);
    // One byte more than the text, so the terminating zero is compared too.
    Check(memcmp(b.Text(), model.c_str(), model.size() + 1) == 0, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    std::string model = in.Piece();
    // Whatever the two numbers are, the contents must equal the whole piece.
    StringBuffer b(model.c_str(), in.Index(), in.Index());
    CheckBuffer(b, model, "construction");

    while (!in.Empty()) {
        uint8_t op = in.Byte();
        // Odd selectors take the text from the buffer itself (a tail of it).
        bool own = op & 1;
        int tail = own ? Clamp(in.Index() & 0x7F, static_cast<int>(model.size())) : 0;
        // For an own tail this copy is taken before the edit, so the model keeps the old text even
        // when the buffer moves or overwrites the block that source points into.
        std::string piece = own ? model.substr(tail) : in.Piece();
        const chr* source = own ? b.Text() + tail : piece.c_str();
        const char* what = "?";
        switch ((op >> 1) % 9) {
            case 0:
                what = "Append";
                b.Append(source);
                model += piece;
                break;
            case 1: {
                what = "AppendRange";
                int from = in.Index(), to = in.Index();
                b.AppendRange(source, from, to);
                model += Range(piece, from, to);
                break;
            }
            case 2: {
                what = "Insert";
                int at = Clamp(in.Index(), static_cast<int>(model.size()));
                b.Insert(at, source);
                model.insert(static_cast<size_t>(at), piece);
                break;
            }
            case 3: {
                what = "Remove";
                int from = in.Index(), to = in.Index();
                int n = static_cast<int>(model.size());
                int a = Clamp(from, n), e = Clamp(to, n);
                b.Remove(from, to);
                if (a < e) model.erase(static_cast<size_t>(a), static_cast<size_t>(e - a));
                break;
            }
            case 4: {
                what = "AppendInt";
                // Bits 16 to 23 stay zero; a first operand of 128 or more sets the sign bit, which
                // covers negative numbers.
                int v = static_cast<int>(static_cast<uint32_t>(in.Byte()) << 24 | in.Byte() << 8 | in.Byte());
                b.AppendInt(v);
                model += std::to_string(v);
                break;
            }
            case 5: {
                what = "Format";
                int v = in.Index();
                b.Format("<%s|%d|%s>", source, v, source);
                model = "<" + piece + "|" + std::to_string(v) + "|" + piece + ">";
                break;
            }
            case 6:
                what = "assign";
                b = source;
                model = piece;
                break;
            case 7: {
                what = "Reserve";
                int capacity = in.Index() + 128;
                b.Reserve(capacity);
                // The capacity must be exactly the request, but at least the text and its zero:
                // length 10 with a request of 5 gives 11.
                int expected = capacity < static_cast<int>(model.size()) + 1 ? static_cast<int>(model.size()) + 1 : capacity;
                Check(b.Capacity() == expected, what);
                break;
            }
            case 8: {
                what = "String";
                int from = in.Index(), to = in.Index();
                String s(source, from, to);
                Check(std::string(s.Text()) == Range(piece, from, to), what);
                StringBuffer out("junk");
                String(source).Substring(from, to, out);
                Check(std::string(out.Text()) == Range(piece, from, to), what);
                int c = String(source).Compare(model.c_str());
                int m = piece.compare(model);  // std::string compares as unsigned char
                Check(c == (m < 0 ? -1 : m > 0 ? 1 : 0), "Compare");
                break;
            }
        }
        CheckBuffer(b, model, what);
        // Format can more than double the text when it reads its own tail, so long texts are
        // dropped. The range 0 to -1 covers everything.
        if (model.size() > 4096) {
            b.Remove(0, -1);
            model.clear();
        }
    }
    return 0;
}
