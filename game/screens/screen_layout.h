// Reading the screens' layout tables ("a-ui/.../*_script"): the screen's own
// rectangle, image positions and the image buttons, every number an unsigned
// 16-bit value. A LayoutFile opens one table and closes it when it goes out
// of scope, so a refused table is closed too.
//
// Each record is checked against what the table can still hold before it is
// read, and a button's icon count against the button's room: a table that
// fails either is refused with Error "Invalid data (<table>)".
#ifndef ZARKEL_GAME_SCREENS_SCREEN_LAYOUT_H
#define ZARKEL_GAME_SCREENS_SCREEN_LAYOUT_H

#include "library/types.h"

class Button;
class ButtonListener;
class Control;
class DataReader;
class FontFactory;
class Image;
class Panel;
class TiledImage;

// The font factory the screens make their fonts with, one of the
// application's process-wide services (made and deleted by GameApp). Null:
// the screens make no fonts and draw in the context's font.
extern FontFactory* g_fontFactory;

// Registers the makers of the options dialog (slot 5), the in-game console
// (slot 9) and the credits screen (slot 8) for ScreenManager::CreateScreens.
void RegisterScreenMakers();

// A layout position relative to the screen, pixels.
struct LayoutPoint {
    int32 x, y;
};

class LayoutFile {
public:
    // OpenDataFile(name): the data reader's Error when the table is missing.
    explicit LayoutFile(const chr* name);
    LayoutFile(const LayoutFile&) = delete;
    LayoutFile& operator=(const LayoutFile&) = delete;
    ~LayoutFile();

    DataReader* Reader() const { return reader; }
    // Refuses the table unless `count` more values can still be in it.
    void Require(uint64 count);

    // u16 not used, then u16 x, y, width and height: the control's rectangle.
    void ReadRect(Control* control);
    // u16 not used, u16 x, u16 y.
    LayoutPoint ReadPosition();
    // A position, then a plain or a tiled image (image group 1, natural
    // pixel format). The image may be null (none named or embedded).
    Image* ReadPlacedImage(LayoutPoint* at);
    TiledImage* ReadPlacedTiledImage(LayoutPoint* at);
    // u16 not used, u16 x, y, width, height; the normal, pressed, hover and
    // disabled images; u16 icon count n (at most Button::kMaxIcons); n icons
    // of u16 x, u16 y and an image. The button, with icon 0 selected when it
    // has icons and `listener` as its ButtonListener, is added to `panel`.
    Button* ReadButton(int id, ButtonListener* listener, Panel* panel);

private:
    DataReader* reader;
};

#endif
