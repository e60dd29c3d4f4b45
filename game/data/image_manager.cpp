/*
 * Finds a named picture in the archive, decodes it and copies the pixels into pooled images,
 * either whole or cut into tiles. Probe selects the decoder and leaves the file name in the shared
 * path buffer, which the loaders then open, so nothing may change that buffer in between. The
 * decoders exist only between SetUp and ReleaseAll; without them the loaders return null. The
 * nested data source forwards the data tables' requests to the same methods.
 */
#include "game/data/image_manager.h"

#include "game/base/globals.h"
#include "game/data/tiled_image.h"
#include "library/error.h"
#include "library/image_decoder.h"
#include "library/resource_manager.h"

static const chr kErrorFile[] = "image_manager";

namespace {

// Gives the archive block back and frees the decoder's record on every path.
struct DecodedFile {
    ImageDecoder* decoder = nullptr;
    void* data = nullptr;
    ~DecodedFile() {
        // The decoder lets go first, so the archive block outlives whatever the decoder still
        // holds.
        if (decoder != nullptr) decoder->Release();
        if (data != nullptr) g_resourceManager->Unacquire(data);
    }
};

// Locks an image's target and unlocks it again.
struct LockedImage {
    Image* image;
    Graphics* graphics;
    void* bits = nullptr;
    int width = 0, height = 0, pitch = 0, format = -1;
    // The members are declared in the order they are needed: image, then graphics, then the zeroed
    // lock results that the body fills in.
    explicit LockedImage(Image* img) : image(img), graphics(img->AcquireGraphics()) {
        graphics->Lock(&bits, &width, &height, &pitch, &format);
    }
    ~LockedImage() {
        graphics->Unlock();
        image->UnacquireGraphics();
    }
};

}  // namespace

ImageManager::ImageManager(GraphicsDevice* device)
    : ImagePool(device), decoders{nullptr, nullptr, nullptr}, extensions{".psd", ".tga", ".bmp"},
      path(nullptr, 64, 32), dataSource(this) {}

ImageManager::~ImageManager() { ReleaseAll(); }

void ImageManager::SetUp() {
    ImagePool::Initialize();
    // Decoders of an earlier call are deleted first, so SetUp can be repeated.
    for (ImageDecoder*& d : decoders) {
        delete d;
        d = nullptr;
    }
    // The order must match the extensions array, since Probe's result indexes both.
    decoders[0] = new ImagePSDDecoder();
    decoders[1] = new ImageTGADecoder();
    decoders[2] = new ImageBMPDecoder();
    if (g_dataImageSource == nullptr) g_dataImageSource = &dataSource;
}

void ImageManager::ReleaseAll() {
    // Only this manager's own source is withdrawn; one installed by somebody else stays in place.
    if (g_dataImageSource == &dataSource) g_dataImageSource = nullptr;
    for (ImageDecoder*& d : decoders) {
        delete d;
        d = nullptr;
    }
    ImagePool::ReleaseAll();
}

Image* ImageManager::CreateImage(int width, int height, int pixelFormat, int reserved, int group) {
    return ImagePool::Create(width, height, pixelFormat, reserved, group);
}

void ImageManager::ClearGroup(int group) { ImagePool::ClearGroup(group); }

PixelFormatConverter& ImageManager::Converter() {
    // Chosen anew on each call, so a shared converter installed later is picked up at once.
    return g_pixelFormatConverter != nullptr ? *g_pixelFormatConverter : ownConverter;
}

// The order of the extensions decides: if both a .tga and a .bmp exist but no .psd, the result is
// 1 and the path ends in .tga. After -1 the path holds the last name tried.
int ImageManager::Probe(const chr* name) {
    for (int i = 0; i < kDecoderCount; ++i) {
        path = name;
        path.Append(extensions[i].Text());
        if (g_resourceManager != nullptr && g_resourceManager->Exists(path.Text())) return i;
    }
    return -1;
}

void ImageManager::FillImage(Image* image, const uint8* pixels, int width, int height, int pitch, int format) {
    LockedImage lock(image);
    // A texture may be made larger than asked; never read past the picture.
    int w = width < lock.width ? width : lock.width;
    int h = height < lock.height ? height : lock.height;
    // The target layout is the one the lock reported, which need not be the one asked for.
    Converter().Convert(pixels, lock.bits, w, h, pitch, format, lock.pitch, lock.format);
    // Fully transparent pixels become transparent black. Only a layout with
    // alpha has a meaningful fourth byte.
    if (PixelFormatConverter::IsSupportAlpha(lock.format)) {
        uint8* row = static_cast<uint8*>(lock.bits);
        // This runs over the whole locked area, not just the copied part, and steps by the pitch
        // because rows may be padded.
        for (int y = 0; y < lock.height; ++y, row += lock.pitch) {
            uint8* p = row;
            for (int x = 0; x < lock.width; ++x, p += 4) {
                if (p[3] == 0) p[0] = p[1] = p[2] = 0;
            }
        }
    }
}

Image* ImageManager::LoadImage(const chr* name, int pixelFormat, int group) {
    int which = Probe(name);
    if (which < 0 || decoders[which] == nullptr) return nullptr;
    DecodedFile file;
    uint32 size = 0;
    g_resourceManager->Acquire(path.Text(), &file.data, &size);
    // Set only after Acquire has succeeded, so a failure there does not release a decoder that was
    // never used.
    file.decoder = decoders[which];
    file.decoder->Decode(static_cast<const uint8*>(file.data), size, pixelFormat);
    void* pixels = nullptr;
    int width = 0, height = 0, pitch = 0, format = -1;
    file.decoder->GetImage(&pixels, &width, &height, &pitch, &format);

    // A negative pixelFormat takes the decoder's own format. The decoded file is given back on
    // return and on a throw alike.
    Image* image = CreateImage(width, height, pixelFormat < 0 ? format : pixelFormat, 0, group);
    if (image == nullptr) ZK_THROW("Cannot create image");
    FillImage(image, static_cast<const uint8*>(pixels), width, height, pitch, format);
    return image;
}

TiledImage* ImageManager::LoadTiledImage(const chr* name, int pixelFormat, int group, int tileWidth,
                                         int tileHeight) {
    int which = Probe(name);
    if (which < 0 || decoders[which] == nullptr) return nullptr;
    // Tested after the probe, so a missing picture gives null even with a bad tile size.
    if (tileWidth < 1 || tileHeight < 1) ZK_THROW("Invalid tile size");
    DecodedFile file;
    uint32 size = 0;
    g_resourceManager->Acquire(path.Text(), &file.data, &size);
    file.decoder = decoders[which];
    file.decoder->Decode(static_cast<const uint8*>(file.data), size, pixelFormat);
    void* pixels = nullptr;
    int width = 0, height = 0, pitch = 0, format = -1;
    file.decoder->GetImage(&pixels, &width, &height, &pitch, &format);
    int bytesPerPixel = PixelFormatConverter::GetBytePerPixel(format);
    int tileFormat = pixelFormat < 0 ? format : pixelFormat;

    TiledImage* tiled = new TiledImage(width, height, tileWidth, tileHeight);
    try {
        for (int r = 0; r < tiled->rows; ++r) {
            for (int c = 0; c < tiled->columns; ++c) {
                int w = tiled->TileWidthAt(c), h = tiled->TileHeightAt(r);
                Image* tile = CreateImage(w, h, tileFormat, 0, group);
                if (tile == nullptr) ZK_THROW("Cannot create image");
                // The tile enters the grid before it is filled, so the handler below also removes
                // it if filling throws.
                tiled->tiles[r][c] = tile;
                // Start of the tile in the decoded picture. With 256 x 256 tiles, 4 bytes per
                // pixel and a pitch of 4096, row 1, column 2 starts at 1048576 + 2048 = 1050624.
                // The 64-bit products keep large pictures from overflowing int.
                const uint8* src = static_cast<const uint8*>(pixels) +
                                   static_cast<int64>(r) * tileHeight * pitch +
                                   static_cast<int64>(c) * tileWidth * bytesPerPixel;
                FillImage(tile, src, w, h, pitch, format);
            }
        }
    } catch (...) {
        // Gives back the tiles made so far together with the grid, then passes the error on.
        ReleaseTiledImage(tiled);
        throw;
    }
    return tiled;
}

void ImageManager::ReleaseTiledImage(TiledImage* tiled) {
    if (tiled == nullptr) return;
    for (int r = 0; r < tiled->rows; ++r) {
        for (int c = 0; c < tiled->columns; ++c) Remove(tiled->tiles[r][c]);
    }
    // The grid goes last because the loops above still read its size and its tiles.
    tiled->Release();
    delete tiled;
}

Image* ImageManager::DataSource::CreateImage(int width, int height, int pixelFormat, int group) {
    return owner->CreateImage(width, height, pixelFormat, 0, group);
}

TiledImage* ImageManager::DataSource::CreateTiledImage(int width, int height, int tileWidth, int tileHeight) {
    return new TiledImage(width, height, tileWidth, tileHeight);
}

void ImageManager::DataSource::SetTile(TiledImage* tiled, int row, int column, Image* tile) {
    // A position outside the grid is ignored; the tile is then not stored, and this method does
    // not release it.
    if (row >= 0 && row < tiled->rows && column >= 0 && column < tiled->columns) tiled->tiles[row][column] = tile;
}

void ImageManager::DataSource::ReleaseTiledImage(TiledImage* tiled) { owner->ReleaseTiledImage(tiled); }

Image* ImageManager::DataSource::LoadImage(const chr* name, int pixelFormat, int group) {
    return owner->LoadImage(name, pixelFormat, group);
}

TiledImage* ImageManager::DataSource::LoadTiledImage(const chr* name, int pixelFormat, int group, int tileWidth,
                                                     int tileHeight) {
    return owner->LoadTiledImage(name, pixelFormat, group, tileWidth, tileHeight);
}

void ImageManager::DataSource::Convert(const void* src, void* dst, int width, int height, int srcPitch,
                                       int srcFormat, int dstPitch, int dstFormat) {
    owner->Converter().Convert(src, dst, width, height, srcPitch, srcFormat, dstPitch, dstFormat);
}
