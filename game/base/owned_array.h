// Helpers for the fixed arrays of owned pointers the managers keep.
#ifndef ZARKEL_GAME_BASE_OWNED_ARRAY_H
#define ZARKEL_GAME_BASE_OWNED_ARRAY_H

// Deletes items[0, count), nulls the slots and sets the count to 0.
template <typename T, typename Count>
void DeleteAll(T** items, Count* count) {
    for (Count i = 0; i < *count; ++i) {
        delete items[i];
        items[i] = nullptr;
    }
    *count = 0;
}

#endif
