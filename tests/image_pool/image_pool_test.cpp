// ImagePool against a device that counts what it makes and releases.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "library/error.h"
#include "library/image_pool.h"
#include "support/null_graphics.h"

namespace {

// An image that carries only a number. CountingDevice numbers images from 1 in creation order, so
// an id tells a test which Create call made the image.
class CountedImage : public Image {
public:
    explicit CountedImage(int id) : id(id) {}
    int GetWidth() override { return 1; }
    int GetHeight() override { return 1; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override { return nullptr; }
    void UnacquireGraphics() override {}
    int Reserved6() override { return 0; }
    void Draw() override {}
    const int id;
};

// Makes CountedImages; releases them once each and records the order. Any
// second release of one image is a test failure.
class CountingDevice : public NullDevice {
public:
    int GetWidth() override { return 0; }
    int GetHeight() override { return 0; }
    int GetBitsPerPixel() override { return 0; }
    Image* CreateImage(int, int, int, int) override {
        // Refusing comes before the count, so created covers only images that were really handed
        // out.
        if (refuse) return nullptr;
        ++created;
        CountedImage* image = new CountedImage(created);
        live.insert(image);
        return image;
    }
    void ReleaseImage(Image* image) override {
        if (!image) return;
        CountedImage* counted = static_cast<CountedImage*>(image);
        EXPECT_EQ(1u, live.erase(counted)) << "image " << counted->id << " released twice or unknown";
        released.push_back(counted->id);
        delete counted;
    }
    // Deletes whatever the pool did not give back, so a failing test does not leak as well.
    ~CountingDevice() override {
        for (CountedImage* image : live) delete image;
    }

    bool refuse = false;
    int created = 0;
    // Images handed out and not yet released. Erasing from it on release is what exposes a second
    // release.
    std::set<CountedImage*> live;
    std::vector<int> released;  // ids in release order
};

class ImagePoolTest : public ::testing::Test {
protected:
    // A fixture member outlives the pools, which are local to each test body, so a pool's
    // destructor can still hand images back to it.
    CountingDevice device;
};

// Returns 0 for null, which cannot be mistaken for an image because ids start at 1. The cast holds
// because the images come from CountingDevice.
int IdOf(Image* image) { return image ? static_cast<CountedImage*>(image)->id : 0; }

TEST_F(ImagePoolTest, GroupGrowsPast512AndClearReleasesOnlyThatGroupOnce) {
    ImagePool pool(&device);
    pool.Initialize();
    // One image more than the starting capacity of 512, so the last Create has to grow the group,
    // and 512 doubles to 1024. The device is new, so these images get ids 1 to 513.
    for (int i = 0; i < 513; ++i) ASSERT_NE(nullptr, pool.Create(4, 4, 0, 0, 3));
    // Made in another group to show that neither the growth nor the clearing of group 3 touches
    // it.
    Image* other = pool.Create(4, 4, 0, 0, 1);
    EXPECT_EQ(513, pool.Count(3));
    EXPECT_EQ(1024, pool.Capacity(3));
    EXPECT_EQ(512, pool.Capacity(1));
    EXPECT_EQ(512, pool.Capacity(4));
    // Entry 0 holds id 1 and entry 512 holds id 513. Growth must carry the old entries over in
    // place.
    for (int i = 0; i < 513; ++i) EXPECT_EQ(i + 1, IdOf(pool.Get(3, i))) << "entries keep their order across growth";

    pool.ClearGroup(3);
    EXPECT_EQ(0, pool.Count(3));
    EXPECT_EQ(1024, pool.Capacity(3)) << "the array stays";
    ASSERT_EQ(513u, device.released.size());
    for (int i = 0; i < 513; ++i) EXPECT_EQ(i + 1, device.released[i]) << "released first to last";
    EXPECT_EQ(1, pool.Count(1));
    EXPECT_EQ(other, pool.Get(1, 0));

    pool.ClearGroup(3);  // an empty group releases nothing
    EXPECT_EQ(513u, device.released.size());
    // The cleared group takes new images again.
    EXPECT_NE(nullptr, pool.Create(4, 4, 0, 0, 3));
    EXPECT_EQ(1, pool.Count(3));
}

// Removal fills the gap with the last entry instead of shifting the rest. With ids 1, 2, 3 in the
// group, removing 1 leaves 3, 2, so an index obtained before a Remove may name another image
// afterwards.
TEST_F(ImagePoolTest, RemoveMovesTheLastEntryIntoTheHole) {
    ImagePool pool(&device);
    pool.Initialize();
    Image* first = pool.Create(1, 1, 0, 0, 5);
    pool.Create(1, 1, 0, 0, 5);
    Image* third = pool.Create(1, 1, 0, 0, 5);

    pool.Remove(first);
    EXPECT_EQ(2, pool.Count(5));
    EXPECT_EQ(third, pool.Get(5, 0));
    EXPECT_EQ(std::vector<int>{1}, device.released);

    pool.Remove(first);    // already gone: the pointer is not dereferenced
    pool.Remove(nullptr);
    // Lives on the stack, so handing it to the device would delete memory that new did not
    // allocate. The pool has to find a pointer among its entries before releasing it.
    CountedImage stranger(99);
    pool.Remove(&stranger);  // never in the pool
    EXPECT_EQ(std::vector<int>{1}, device.released);
    EXPECT_EQ(2, pool.Count(5));
}

// Remove is given no group and has to search for the image. Groups 0 and 31 are the two ends of
// the range, and the image in group 31 was made second, hence id 2.
TEST_F(ImagePoolTest, RemoveFindsAnImageInAnyGroup) {
    ImagePool pool(&device);
    pool.Initialize();
    pool.Create(1, 1, 0, 0, 0);
    Image* last = pool.Create(1, 1, 0, 0, 31);
    pool.Remove(last);
    EXPECT_EQ(0, pool.Count(31));
    EXPECT_EQ(1, pool.Count(0));
    EXPECT_EQ(std::vector<int>{2}, device.released);
}

// A refused image is passed on to the caller as null and takes up no entry, so Count stays equal
// to the number of real images.
TEST_F(ImagePoolTest, NullFromTheDeviceRecordsNothing) {
    ImagePool pool(&device);
    pool.Initialize();
    device.refuse = true;
    EXPECT_EQ(nullptr, pool.Create(1, 1, 0, 0, 2));
    EXPECT_EQ(0, pool.Count(2));
}

TEST_F(ImagePoolTest, ReleaseAllThenDestructorReleasesEachImageOnce) {
    {
        ImagePool pool(&device);
        pool.Initialize();
        // One image per group, so group g holds id g + 1 and the release order can be read from
        // the ids.
        for (int g = 0; g < ImagePool::kGroupCount; ++g) pool.Create(1, 1, 0, 0, g);
        pool.ReleaseAll();
        EXPECT_EQ(32u, device.released.size());
        for (int g = 0; g < ImagePool::kGroupCount; ++g) {
            EXPECT_EQ(g + 1, device.released[g]) << "groups released 0 to 31";
            EXPECT_EQ(0, pool.Count(g));
        }
    }
    // The pool is destroyed at the brace above. A count still at 32 shows that ReleaseAll left
    // nothing for the destructor to release again.
    EXPECT_EQ(32u, device.released.size());
    EXPECT_TRUE(device.live.empty());
}

// A pool that never got its arrays must still be destructible and must not call the device.
TEST_F(ImagePoolTest, DestructorWithoutInitializeIsClean) {
    { ImagePool pool(&device); }
    EXPECT_TRUE(device.released.empty());
}

// Start-up can fail between the pool's construction and its Initialize, and
// a pool can be used again after ReleaseAll: both grow a group on demand.
TEST_F(ImagePoolTest, CreateWithoutArraysGrowsTheGroup) {
    ImagePool pool(&device);
    EXPECT_NE(nullptr, pool.Create(1, 1, 0, 0, 1));
    EXPECT_EQ(512, pool.Capacity(1));
    pool.ReleaseAll();
    EXPECT_NE(nullptr, pool.Create(1, 1, 0, 0, 1));
    EXPECT_EQ(1, pool.Count(1));
    // Two releases in total: ReleaseAll gave back the first image, and Initialize gives back the
    // second before it sets up empty groups.
    pool.Initialize();  // releases what the pool still holds
    EXPECT_EQ(2u, device.released.size());
    EXPECT_EQ(0, pool.Count(1));
    EXPECT_EQ(512, pool.Capacity(1));
}

// Calls that change a group throw for a bad number, while Count and Get answer 0 and null.
TEST_F(ImagePoolTest, GroupOutsideTheRangeIsAnError) {
    ImagePool pool(&device);
    pool.Initialize();
    // 32 is the first number past the last group, 31.
    for (int group : {-1, 32, 1000}) {
        try {
            pool.Create(1, 1, 0, 0, group);
            ADD_FAILURE() << "group " << group << " accepted";
        } catch (const Error& error) {
            EXPECT_STREQ("Invalid image group", error.Message());
            EXPECT_STREQ("image_pool", error.File());
        }
        EXPECT_THROW(pool.ClearGroup(group), Error);
        EXPECT_THROW(pool.GrowGroup(group), Error);
        EXPECT_EQ(0, pool.Count(group));
        EXPECT_EQ(nullptr, pool.Get(group, 0));
    }
    // The group is checked before the device is asked, otherwise an image would exist that no
    // group holds.
    EXPECT_EQ(0, device.created) << "no image made for a refused group";
}

}  // namespace
