// The credits screen, the last screen of a run (screen slot 8): the pages of
// "a-ui/game_end/credit" one after the other, each faded in, held and faded
// out in white text with a black shadow over the backdrop; the last page
// stays. Any key release, or a mouse-button release inside the screen,
// releases the battle and clears the ScreenManager's running flag, which ends
// the main loop. The waits are timed in whole seconds of the performance
// counter (monotonic: setting the wall clock back cannot freeze a page), the
// fades in drawn frames (5 alpha levels a frame). Main thread only.
#ifndef ZARKEL_GAME_SCREENS_GAME_END_SCREEN_H
#define ZARKEL_GAME_SCREENS_GAME_END_SCREEN_H

#include "library/gui_dialog.h"
#include "library/text.h"

class Font;

struct CreditPage {
    String title;
    String body;
};

class GameEndScreen : public Dialog, public KeyListener, public MouseListener, public FocusListener {
public:
    static constexpr int kMaxPages = 32;
    static constexpr int kFadeStep = 5;      // alpha per drawn frame
    static constexpr int kWaitSeconds = 5;   // before the first page (strictly more)
    static constexpr int kHoldSeconds = 8;   // each page held (strictly more)

    // The steps of the page sequence (the sequenceState field). kIdle: not
    // shown yet (or hidden again); nothing advances or shows.
    enum Sequence { kIdle = 0, kWait = 3, kFadeIn = 4, kHold = 5, kNextPage = 6, kEnd = 7 };

    // Reads the layout "a-ui/game_end/gameend_script" (the screen's
    // rectangle) and the credits; makes the title and body fonts. A credits
    // file whose count exceeds kMaxPages, or runs past its end, throws Error
    // "Invalid data (a-ui/game_end/credit)".
    GameEndScreen();
    ~GameEndScreen() override;

    // The ScreenManager's maker for slot 8.
    static Control* Make();

    // The screen (no children), one step of the sequence, then the page once
    // it is fading in or later. The page is placed on the screen itself, not
    // moved by the rectangle or the origin.
    void Draw(Graphics2D* g, int originX, int originY) override;

    // KeyListener
    void OnChar(Control*, int) override {}
    void OnKeyDown(Control*, int) override {}
    void OnKeyUp(Control* control, int key) override;
    // MouseListener
    void OnMouseExtra1(Control*, int, int, int) override {}
    void OnMouseExtra2(Control*, int, int, int) override {}
    void OnMouseEnter(Control*, int, int) override {}
    void OnMouseLeave(Control*, int, int) override {}
    void OnMouseMove(Control*, int, int) override {}
    void OnMouseDown(Control*, int, int, int) override {}
    void OnMouseUp(Control* control, int x, int y, int button) override;
    // FocusListener
    void OnFocus(Control*) override {}
    void OnBlur(Control*) override {}
    void OnShown(Control* control) override;
    void OnHidden(Control* control) override;

    int64 startTime;     // whole seconds of the clock when the current wait or hold began
    int32 alpha;         // fade level 0..255
    uint32 frontColor;   // white at the fade level
    uint32 shadowColor;  // black at the fade level
    int32 sequenceState; // Sequence
    Font* bodyFont;
    Font* titleFont;
    CreditPage pages[kMaxPages];
    int32 pageCount;
    int32 currentPage;

private:
    void Step();
    void SetAlpha(int32 value);
    void DrawPage(Graphics2D* g);
    // Releases the battle and ends the run.
    void EndRun();
};

#endif
