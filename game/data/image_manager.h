// The game's image front end: the image pool with the three image decoders.
// Loads named pictures out of the archive (name + ".psd", ".tga" or ".bmp",
// the first that exists) into pooled images of a requested pixel format and
// group, or cut into a TiledImage of texture-sized tiles. Main thread only.
#ifndef ZARKEL_GAME_DATA_IMAGE_MANAGER_H
#define ZARKEL_GAME_DATA_IMAGE_MANAGER_H

#include "game/data/data_image_source.h"
#include "library/image_pool.h"
#include "library/pixel_format.h"
#include "library/text.h"

class ImageDecoder;
class TiledImage;

class ImageManager : public ImagePool {
public:
    static constexpr int kDecoderCount = 3;

    explicit ImageManager(GraphicsDevice* device);
    ~ImageManager();

    // ImagePool::Initialize, then the PSD, TGA and BMP decoders. Also makes
    // this manager the data tables' image source when none is installed.
    void SetUp();
    // Deletes the decoders, then releases every pooled image.
    void ReleaseAll();

    Image* CreateImage(int width, int height, int pixelFormat, int reserved, int group);
    void ClearGroup(int group);

    // Null when no file of the name exists. pixelFormat -1 keeps the decoded
    // layout. Decoder and archive failures throw their Error.
    Image* LoadImage(const chr* name, int pixelFormat, int group);
    TiledImage* LoadTiledImage(const chr* name, int pixelFormat, int group, int tileWidth, int tileHeight);
    // Removes every tile from the pool, then deletes the grid; null is ignored.
    void ReleaseTiledImage(TiledImage* tiled);

    // Index of the decoder the name's first existing file selects, -1 none.
    // Leaves that file's name in the path buffer.
    int Probe(const chr* name);
    const chr* ProbedPath() const { return path.Text(); }

private:
    // The data tables' view of this manager.
    class DataSource : public DataImageSource {
    public:
        explicit DataSource(ImageManager* owner) : owner(owner) {}
        Image* CreateImage(int width, int height, int pixelFormat, int group) override;
        TiledImage* CreateTiledImage(int width, int height, int tileWidth, int tileHeight) override;
        void SetTile(TiledImage* tiled, int row, int column, Image* tile) override;
        void ReleaseTiledImage(TiledImage* tiled) override;
        Image* LoadImage(const chr* name, int pixelFormat, int group) override;
        TiledImage* LoadTiledImage(const chr* name, int pixelFormat, int group, int tileWidth,
                                   int tileHeight) override;
        void Convert(const void* src, void* dst, int width, int height, int srcPitch, int srcFormat, int dstPitch,
                     int dstFormat) override;

    private:
        ImageManager* owner;
    };

    PixelFormatConverter& Converter();
    // Copies `width` x `height` decoded pixels into the image (converted to
    // its locked format, cut to the locked size) and clears the colour of
    // fully transparent pixels.
    void FillImage(Image* image, const uint8* pixels, int width, int height, int pitch, int format);

    ImageDecoder* decoders[kDecoderCount];
    String extensions[kDecoderCount];
    StringBuffer path;
    DataSource dataSource;
    PixelFormatConverter ownConverter;  // used while no shared converter exists
};

#endif
