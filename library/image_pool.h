// ImagePool: every image the game makes, kept in 32 numbered groups so that a
// whole set can be given back at once (group 1 lives for the whole run, the
// battle's groups are cleared when a battle is released).
//
// Images are made and released through the owner device; the pool owns them
// from creation until they are removed or their group is cleared. A group's
// array grows in steps of 512 entries and never shrinks until ReleaseAll.
// The order of a group's entries carries no meaning. Main thread only.
#ifndef ZARKEL_LIBRARY_IMAGE_POOL_H
#define ZARKEL_LIBRARY_IMAGE_POOL_H

#include "library/graphics.h"

class ImagePool {
public:
    static constexpr int kGroupCount = 32;  // group numbers 0..31
    static constexpr int kGroupStep = 512;  // entries added each time a group grows

    // Keeps the owner; every group starts empty without an array.
    explicit ImagePool(GraphicsDevice* owner);
    ImagePool(const ImagePool&) = delete;
    ImagePool& operator=(const ImagePool&) = delete;
    // ReleaseAll.
    ~ImagePool();

    // Gives every group an empty array of 512 entries. A pool that still
    // holds images releases them first.
    void Initialize();
    // A new image from the owner, recorded in `group`; null (and nothing
    // recorded) when the owner makes none. A group number outside 0..31
    // throws Error "Invalid image group".
    Image* Create(int width, int height, int pixelFormat, int reserved, int group);
    // Room for 512 more entries in `group` (same Error for a bad group).
    void GrowGroup(int group);
    // Releases the image through the owner and forgets it: the group's last
    // entry takes its place. An image not in the pool, or null, is ignored.
    void Remove(Image* image);
    // Empties the group, then releases its former images first to last; the
    // array stays (same Error for a bad group).
    void ClearGroup(int group);
    // Releases every image, group 0 to 31, and frees the arrays. Create grows
    // a group again on demand; Initialize gives back the 512-entry arrays.
    void ReleaseAll();

    // Images in `group` and the room of its array; 0 for a bad group.
    int Count(int group) const;
    int Capacity(int group) const;
    // Entry `index` of `group`, or null outside the group's count.
    Image* Get(int group, int index) const;

protected:
    GraphicsDevice* owner;
    int32 counts[kGroupCount];
    int32 capacities[kGroupCount];
    Image** groups[kGroupCount];

private:
    void CheckGroup(int group) const;
};

#endif
