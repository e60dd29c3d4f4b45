// The battle's screen (screen slot 9): a dialog over the battle view holding
// the head-up display. Its layout "a-ui/in_game/console_script" places
// sixteen images and twelve buttons (ids 16-27): skills 16-18 (one choice,
// toggles), pause 19 (opens the options dialog over the paused battle), pass
// 20, minimap 21 (toggle), items 22-27. Dragging over the power gauge sets
// the current combatant's power mark. Showing it starts the READY / GO
// opening (70 + 50 drawn frames) that lets the battle run. Main thread only.
#ifndef ZARKEL_GAME_SCREENS_IN_GAME_CONSOLE_H
#define ZARKEL_GAME_SCREENS_IN_GAME_CONSOLE_H

#include "game/base/angle.h"
#include "game/screens/screen_layout.h"
#include "library/gui_button.h"
#include "library/gui_dialog.h"
#include "library/text.h"

class InGameConsole : public Dialog,
                      public KeyListener,
                      public FocusListener,
                      public ButtonListener,
                      public MouseListener {
public:
    static constexpr int kItemCount = 16;
    static constexpr int kButtonCount = 12;
    static constexpr int kFirstButton = 16;
    enum ButtonId {
        kSkillButton0 = 16,
        kPauseButton = 19,
        kPassButton = 20,
        kMinimapButton = 21,
        kItemButton0 = 22,
        kLastButton = 27,
    };
    enum ReadyGo { kReady = 0, kGo = 1, kReadyGoDone = 2 };
    static constexpr int kReadyFrames = 70;
    static constexpr int kGoFrames = 50;
    static constexpr int kPowerGaugeItem = 13;

    // Reads the layout, loads the HUD images by name; button 16 starts
    // pressed. A refused or missing table throws the reader's Error; tiled
    // images already loaded are given back first.
    InGameConsole();
    // Gives the tiled images back; the plain images stay in image group 1.
    ~InGameConsole() override;

    // The ScreenManager's maker for slot 9.
    static Control* Make();

    // One frame of the head-up display (DrawHud), ending with the READY /
    // GO step in white.
    void Draw(Graphics2D* g, int originX, int originY) override;
    // The buttons brought up to date with the battle, the turn timer, the
    // aim display at the current avatar, panels, buttons and gauges, wind
    // bar, compass, minimap, the combatants in turn order, READY / GO.
    void DrawHud(Graphics2D* g, int originX, int originY);
    // "SS.hh" from the left at (x, y): big digits before the dot, small ones
    // after it; hundredths below 0 count as 0.
    void DrawTurnTimer(Graphics2D* g, int x, int y, int seconds, int hundredths);
    // "%02d" of `seconds`, centred on x, top at y.
    void DrawReadyCountdown(Graphics2D* g, int x, int y, int seconds);
    // One READY / GO step: the word centred in the Engine's battle view.
    void StepReadyGo(Graphics2D* g);
    bool IsReadyGoDone() const { return readyGoState == kReadyGoDone; }

    // Layout item 1..16: the tiled ones (1, 5, 13, 14) and the plain ones;
    // null for the other kind or when the table supplies none.
    TiledImage* TiledItem(int item) const;
    Image* PlainItem(int item) const;
    Button* GetButton(int id) const;

    // KeyListener: not registered; keys move the focus among the buttons.
    void OnChar(Control*, int) override {}
    void OnKeyDown(Control*, int) override {}
    void OnKeyUp(Control*, int) override {}
    // FocusListener
    void OnFocus(Control*) override {}
    void OnBlur(Control*) override {}
    void OnShown(Control* control) override;
    void OnHidden(Control* control) override;
    // ButtonListener: the release acts.
    void OnButtonPressed(Button*) override {}
    void OnButtonReleased(Button* button) override;
    void OnButtonExtra1(Button*) override {}
    void OnButtonExtra2(Button*) override {}
    // MouseListener: a press starts the power-mark drag, a release ends it.
    void OnMouseExtra1(Control*, int, int, int) override {}
    void OnMouseExtra2(Control*, int, int, int) override {}
    void OnMouseEnter(Control*, int, int) override {}
    void OnMouseLeave(Control*, int, int) override {}
    void OnMouseMove(Control* control, int x, int y) override;
    void OnMouseDown(Control* control, int x, int y, int button) override;
    void OnMouseUp(Control* control, int x, int y, int button) override;

    // Tiled items 1, 13, 14, 5, then the plain items 2-4 and 6-12.
    TiledImage* tiledItems[4];
    Image* plainItems[10];
    Button* buttons[kButtonCount];  // ids 16-27; owned by the Panel
    Image* pointerItems[2];         // items 15 and 16
    LayoutPoint itemPositions[kItemCount];  // item k at [k - 1], relative to the console
    bool dragging;                 // power-mark drag
    TiledImage* savedBackdrop;     // the ScreenManager's, while shown
    TiledImage* numberBig;
    TiledImage* numberSmall;
    Image* dot;
    TiledImage* numberNew;
    Image* dotNew;
    Image* faceNormalShoot;
    Image* arrow;
    Image* anglePointer;
    Image* avatarRay;
    Image* radius3Degree;
    TiledImage* wordReady;
    TiledImage* wordGo;
    int32 readyGoState;
    int32 readyGoCounter;  // frames left of READY or GO
    StringBuffer text;     // numbers of the HUD
    int32 returnScreen;    // the slot the options dialog's quit switches to

private:
    void ReadLayout();
    void LoadHudImages();
    void ReleaseImages();
    // Power-mark rule for a screen point.
    void PowerMark(int x, int y);
    // Enabled, pressed and background of the buttons for this frame.
    void RefreshButtons(bool inTurn);
    // Facing ray, aim-range marks, aim pointer, ready arrow and countdown.
    void DrawAim(Graphics2D* g, const Angle& facing, const Angle& aim);
    void DrawGauges(Graphics2D* g, int cx, int cy);
    void DrawWind(Graphics2D* g, int cx, int cy);
    void DrawCompass(Graphics2D* g, int cx, int cy, const Angle& facing, const Angle& aim);
    void DrawCombatants(Graphics2D* g);
    // Digit d of a strip of ten at (x, y); the cell width.
    static int DrawDigit(Graphics2D* g, TiledImage* strip, int digit, int x, int y);
};

#endif
