// Decoders of whole image files held in memory: uncompressed 24-bit BMP,
// TGA (types 2 and 10, 16/24/32 bits) and 8-bit RGB PSD (raw or PackBits).
// Each turns the file into a packed pixel rectangle in one PixelFormat layout;
// the caller converts it (PixelFormatConverter) and the decoder keeps its
// buffer for the next file.
//
// Errors: every refusal throws Error with the decoder's message and file
// "image_decoder". Nothing is read beyond `size` and nothing is written beyond
// the record's buffer. After a failed Decode the record may be partly updated.
#ifndef ZARKEL_LIBRARY_IMAGE_DECODER_H
#define ZARKEL_LIBRARY_IMAGE_DECODER_H

#include "library/pixel_format.h"
#include "library/types.h"

// The decoded image: rows are packed (pitch = width x bytes per pixel).
struct DecodedImage {
    uint8* pixels;    // owned by the decoder, 64-byte aligned; null at first
    uint32 capacity;  // bytes of `pixels`
    int32 width;      // pixels
    int32 height;     // pixels
    int32 pitch;      // bytes per row
    int32 format;     // PixelFormat code, kPixelFormatNone at first
};

class ImageDecoder {
public:
    ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;
    virtual ~ImageDecoder();

    // Decoding straight from a named file: no decoder supports it (Error).
    virtual void Decode(const chr* fileName, int pixelFormat) = 0;
    // Decodes the whole file `data` of `size` bytes. `pixelFormat` is ignored:
    // the image keeps the file's natural layout.
    virtual void Decode(const uint8* data, uint32 size, int pixelFormat) = 0;
    // The record's fields; the buffer stays the decoder's and is valid until
    // the next Decode or the destructor. Null arguments are skipped.
    virtual void GetImage(void** pixels, int* width, int* height, int* pitch, int* format);
    // The caller has copied the pixels; the buffer is kept for reuse.
    virtual void Release();

    const DecodedImage& Image() const { return image; }

protected:
    // Sets the record's size and layout and makes the buffer hold
    // height x width x bytesPerPixel bytes (grow only: a larger need frees the
    // old buffer and allocates exactly the new size). A size the record cannot
    // hold (a row over 2^31 bytes, a total over 2^32) throws Error `invalid`.
    void PrepareImage(uint64 width, uint64 height, int format, const chr* invalid, int invalidLine);

    DecodedImage image;
};

class ImageBMPDecoder : public ImageDecoder {
public:
    ImageBMPDecoder() {}
    void Decode(const chr* fileName, int pixelFormat) override;
    void Decode(const uint8* data, uint32 size, int pixelFormat) override;
};

class ImageTGADecoder : public ImageDecoder {
public:
    ImageTGADecoder() {}
    void Decode(const chr* fileName, int pixelFormat) override;
    void Decode(const uint8* data, uint32 size, int pixelFormat) override;
};

class ImagePSDDecoder : public ImageDecoder {
public:
    ImagePSDDecoder() {}
    void Decode(const chr* fileName, int pixelFormat) override;
    void Decode(const uint8* data, uint32 size, int pixelFormat) override;
};

#endif
