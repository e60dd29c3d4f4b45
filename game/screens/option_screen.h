// The options dialog (screen slot 5), opened by the in-game console as the
// GUI's dialog layer over the paused battle: three sliders (cursor speed,
// sound volume, music volume, each 0..99) and three buttons: OK applies the
// sliders and resumes, Cancel resumes without applying, quit releases the
// battle and switches to the credits screen. The slider values survive
// closing and reopening for the whole run. Main thread only.
#ifndef ZARKEL_GAME_SCREENS_OPTION_SCREEN_H
#define ZARKEL_GAME_SCREENS_OPTION_SCREEN_H

#include "game/screens/screen_layout.h"
#include "library/gui_button.h"
#include "library/gui_dialog.h"

class OptionScreen : public Dialog,
                     public KeyListener,
                     public MouseListener,
                     public FocusListener,
                     public ButtonListener {
public:
    static constexpr int kImageCount = 8;
    static constexpr int kSliderCount = 3;
    static constexpr int kFirstTrack = 2;  // slider k runs along image k + 2
    static constexpr int kMaxValue = 99;
    enum ButtonId { kOkButton = 9, kCancelButton = 10, kQuitButton = 11 };
    enum Slider { kCursorSpeed = 0, kSoundVolume = 1, kMusicVolume = 2 };

    // Reads "a-ui/option/option_script": the rectangle, eight images, the
    // three buttons and the three knobs. A refused or missing table throws
    // the reader's Error; images already loaded are given back first.
    OptionScreen();
    // Gives the images back (ImageManager); the Panel deletes the buttons.
    ~OptionScreen() override;

    // The ScreenManager's maker for slot 5.
    static Control* Make();

    // Images 1-8, the knobs, then the buttons. A missing image is skipped.
    void Draw(Graphics2D* g, int originX, int originY) override;

    // Slider k's area in screen pixels, for a dialog at (dx, dy): x in
    // [dx + tx, dx + tx + tw - kw), y in [dy + ty, dy + ty + th). Empty
    // without a track or a knob.
    bool SliderHit(int k, int x, int y) const;

    // KeyListener: nothing (Tab and Enter work through the Panel).
    void OnChar(Control*, int) override {}
    void OnKeyDown(Control*, int) override {}
    void OnKeyUp(Control*, int) override {}
    // MouseListener
    void OnMouseExtra1(Control*, int, int, int) override {}
    void OnMouseExtra2(Control*, int, int, int) override {}
    void OnMouseEnter(Control*, int, int) override {}
    void OnMouseLeave(Control*, int, int) override {}
    void OnMouseMove(Control* control, int x, int y) override;
    void OnMouseDown(Control* control, int x, int y, int button) override;
    void OnMouseUp(Control* control, int x, int y, int button) override;
    // FocusListener: OnShown places the knobs from the values.
    void OnFocus(Control*) override {}
    void OnBlur(Control*) override {}
    void OnShown(Control* control) override;
    void OnHidden(Control*) override {}
    // ButtonListener: the release acts.
    void OnButtonPressed(Button*) override {}
    void OnButtonReleased(Button* button) override;
    void OnButtonExtra1(Button*) override {}
    void OnButtonExtra2(Button*) override {}

    TiledImage* images[kImageCount];
    Button* buttons[3];  // OK, Cancel, quit; owned by the Panel
    TiledImage* knobs[kSliderCount];
    LayoutPoint imagePositions[kImageCount];  // relative to the dialog
    LayoutPoint knobPositions[kSliderCount];  // x follows the slider
    bool dragging;
    int32 values[kSliderCount];

private:
    void ReadLayout();
    void ReleaseImages();
    // The first slider whose area holds the point takes it.
    void SliderRule(int x, int y);
};

#endif
