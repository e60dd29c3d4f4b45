// The game's screens in ten numbered slots: which one is current, the switch
// from one screen to another over the next two frames, the backdrop picture
// and the running flag of the main loop. A screen is a Dialog; the one
// installed as the GuiManager's screen layer takes the input and is drawn
// with the GUI layers. This object draws only the backdrop and the screens of
// a switch in progress. Main thread only.
#ifndef ZARKEL_GAME_SCREENS_SCREEN_MANAGER_H
#define ZARKEL_GAME_SCREENS_SCREEN_MANAGER_H

#include "library/types.h"

class Control;
class Graphics;
class TiledImage;

class ScreenManager {
public:
    static constexpr int kSlots = 10;
    static constexpr int kNone = 10;  // currentIndex with no screen
    static constexpr int kOptionSlot = 5;
    static constexpr int kGameEndSlot = 8;
    static constexpr int kConsoleSlot = 9;

    // Makes the screen of one slot (the screen's constructor reads its files).
    typedef Control* (*ScreenMaker)();

    ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The makers CreateScreens calls; each screen's maker is registered by
    // the application before CreateScreens. Null for an empty slot.
    static ScreenMaker makers[kSlots];

    // Empties the slots, then makes the option screen (slot 5), the in-game
    // console (9) and the game end screen (8), in this order.
    void CreateScreens();
    // Deletes every screen and empties its slot.
    void DeleteScreens();

    // Null for an empty slot or an index outside 0..9.
    Control* GetScreen(int index) const;
    Control* GetCurrentScreen() const { return current; }
    bool IsInGame() const { return currentIndex == kConsoleSlot; }
    // Returns the previous backdrop (not owned; null for none).
    TiledImage* SetBackdrop(TiledImage* image);
    // Immediate: the slot's screen becomes current and the GUI's screen layer.
    void SetScreen(int index);
    // Deferred: closes the GUI's screen layer now; `leaving` is drawn until it
    // reports itself closed, the slot's screen until it is installed.
    void SwitchTo(Control* leaving, int index);
    // Once a frame, after the input events.
    void Update();
    // The backdrop centred on the 800 x 600 screen, then the leaving and the
    // incoming screen, whatever their visible flags say.
    void Render(Graphics* target);

    // Screen slots, owned.
    Control* screens[kSlots];
    Control* leaving;
    Control* incoming;
    Control* current;
    int32 currentIndex;
    TiledImage* backdrop;
    int32 running;  // the main loop runs while non-zero
};

// Whether the in-game console in its slot has run its READY / GO sequence;
// true when there is no screen manager or that slot holds no console (there
// is nothing to wait for). The turn machine waits on it at the battle's start.
bool IsConsoleReadyGoDone();

#endif
