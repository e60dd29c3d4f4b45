// ImagePool: per-group arrays of owned images.
#include "library/image_pool.h"

#include <cstring>

#include "library/error.h"

// Keeps owned images in one growable pointer array per group, with a count and a capacity beside
// each. Create appends at the count and grows the array when count meets capacity; Remove,
// ClearGroup and ReleaseAll lower the count before they hand images back to the owner device,
// which must therefore outlive the pool.
static const chr kErrorFile[] = "image_pool";

ImagePool::ImagePool(GraphicsDevice* owner) : owner(owner) {
    for (int g = 0; g < kGroupCount; ++g) {
        counts[g] = 0;
        capacities[g] = 0;
        groups[g] = nullptr;
    }
}

ImagePool::~ImagePool() { ReleaseAll(); }

void ImagePool::Initialize() {
    ReleaseAll();
    for (int g = 0; g < kGroupCount; ++g) {
        groups[g] = new Image*[kGroupStep];
        capacities[g] = kGroupStep;
        counts[g] = 0;
    }
}

void ImagePool::CheckGroup(int group) const {
    if (group < 0 || group >= kGroupCount) ZK_THROW("Invalid image group");
}

Image* ImagePool::Create(int width, int height, int pixelFormat, int reserved, int group) {
    CheckGroup(group);
    // Make room first, so that a failed allocation cannot lose a new image.
    if (counts[group] >= capacities[group]) GrowGroup(group);
    Image* image = owner->CreateImage(width, height, pixelFormat, reserved);
    if (!image) return nullptr;
    groups[group][counts[group]++] = image;
    return image;
}

void ImagePool::GrowGroup(int group) {
    CheckGroup(group);
    // From 512 this gives 1024; from 0, as after ReleaseAll, it gives 512, so Create works without
    // a new Initialize.
    const int32 capacity = capacities[group] + kGroupStep;
    Image** grown = new Image*[capacity];
    // The old array may be null when the count is 0. It is freed only after the copy, so a
    // throwing allocation leaves the group unchanged.
    if (counts[group] > 0) memcpy(grown, groups[group], sizeof(Image*) * counts[group]);
    delete[] groups[group];
    groups[group] = grown;
    capacities[group] = capacity;
}

void ImagePool::Remove(Image* image) {
    if (!image) return;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < counts[g]; ++i) {
            if (groups[g][i] != image) continue;
            // With 5 entries, removing index 1 lowers the count to 4 and moves entry 4 into slot
            // 1; removing the last entry just assigns it to itself.
            groups[g][i] = groups[g][--counts[g]];
            owner->ReleaseImage(image);
            return;
        }
    }
}

void ImagePool::ClearGroup(int group) {
    CheckGroup(group);
    const int32 count = counts[group];
    // With the count already 0, a Remove made during the releases finds nothing here and cannot
    // release an image twice.
    counts[group] = 0;
    for (int i = 0; i < count; ++i) owner->ReleaseImage(groups[group][i]);
}

void ImagePool::ReleaseAll() {
    for (int g = 0; g < kGroupCount; ++g) {
        const int32 count = counts[g];
        counts[g] = 0;
        for (int i = 0; i < count; ++i) owner->ReleaseImage(groups[g][i]);
        delete[] groups[g];
        groups[g] = nullptr;
        capacities[g] = 0;
    }
}

int ImagePool::Count(int group) const { return group >= 0 && group < kGroupCount ? counts[group] : 0; }

int ImagePool::Capacity(int group) const { return group >= 0 && group < kGroupCount ? capacities[group] : 0; }

Image* ImagePool::Get(int group, int index) const {
    if (group < 0 || group >= kGroupCount || index < 0 || index >= counts[group]) return nullptr;
    return groups[group][index];
}
