/*
 * Turns a layout table into positions, images and buttons by reading it strictly front to back
 * through one DataReader. Each read method first asks Require whether enough values remain, then
 * consumes its record, so callers must ask for records in the order the table stores them. The
 * file also fills the maker table from which ScreenManager builds its screens.
 */
#include "game/screens/screen_layout.h"

#include "game/data/data_reader.h"
#include "game/screens/game_end_screen.h"
#include "game/screens/in_game_console.h"
#include "game/screens/option_screen.h"
#include "game/screens/screen_manager.h"
#include "library/error.h"
#include "library/gui_button.h"
#include "library/gui_panel.h"

static const chr kErrorFile[] = "screen_layout";

namespace {

constexpr int kLayoutGroup = 1;    // layouts live for the whole run
constexpr int kNaturalFormat = -1;

}  // namespace

// Fills a static table, so no ScreenManager has to exist yet. It must run before CreateScreens,
// which skips slots whose maker is null.
void RegisterScreenMakers() {
    ScreenManager::makers[ScreenManager::kOptionSlot] = OptionScreen::Make;
    ScreenManager::makers[ScreenManager::kConsoleSlot] = InGameConsole::Make;
    ScreenManager::makers[ScreenManager::kGameEndSlot] = GameEndScreen::Make;
}

LayoutFile::LayoutFile(const chr* name) : reader(OpenDataFile(name)) {}

LayoutFile::~LayoutFile() { CloseDataFile(reader); }

void LayoutFile::Require(uint64 count) { reader->RequireValues(count); }

void LayoutFile::ReadRect(Control* control) {
    Require(5);
    // The value is unused but must be consumed, or every later read would be off by one.
    reader->ReadU16();
    int32 x = reader->ReadU16();
    int32 y = reader->ReadU16();
    int32 w = reader->ReadU16();
    int32 h = reader->ReadU16();
    control->SetX(x);
    control->SetY(y);
    control->SetWidth(w);
    control->SetHeight(h);
}

LayoutPoint LayoutFile::ReadPosition() {
    Require(3);
    reader->ReadU16();
    LayoutPoint p;
    p.x = reader->ReadU16();
    p.y = reader->ReadU16();
    return p;
}

Image* LayoutFile::ReadPlacedImage(LayoutPoint* at) {
    // Three values for the position and at least one for the image; ReadPosition then checks its
    // own three again.
    Require(4);
    *at = ReadPosition();
    return reader->ReadImage(kLayoutGroup, kNaturalFormat);
}

TiledImage* LayoutFile::ReadPlacedTiledImage(LayoutPoint* at) {
    Require(4);
    *at = ReadPosition();
    return reader->ReadTiledImage(kLayoutGroup, kNaturalFormat);
}

Button* LayoutFile::ReadButton(int id, ButtonListener* listener, Panel* panel) {
    // Everything is read before the button is made, so a refused record
    // leaves nothing behind.
    Require(10);
    reader->ReadU16();
    int32 x = reader->ReadU16();
    int32 y = reader->ReadU16();
    int32 w = reader->ReadU16();
    int32 h = reader->ReadU16();
    Image* normal = reader->ReadImage(kLayoutGroup, kNaturalFormat);
    Image* pressed = reader->ReadImage(kLayoutGroup, kNaturalFormat);
    Image* hover = reader->ReadImage(kLayoutGroup, kNaturalFormat);
    Image* disabled = reader->ReadImage(kLayoutGroup, kNaturalFormat);
    uint32 iconCount = reader->ReadU16();
    // Must come before the loop below, which writes into a fixed array of kMaxIcons entries.
    if (iconCount > static_cast<uint32>(Button::kMaxIcons)) ZK_THROW_INVALID_DATA(reader->Name());
    // Each icon needs at least x, y and one image value, so two icons require six.
    Require(3ull * iconCount);
    Button::Icon icons[Button::kMaxIcons];
    for (uint32 i = 0; i < iconCount; ++i) {
        icons[i].x = reader->ReadU16();
        icons[i].y = reader->ReadU16();
        icons[i].image = reader->ReadImage(kLayoutGroup, kNaturalFormat);
    }

    Button* button = new Button(id, normal, pressed, hover, disabled);
    for (uint32 i = 0; i < iconCount; ++i) button->AddIcon(icons[i].x, icons[i].y, icons[i].image);
    if (iconCount > 0) button->SelectIcon(0);
    button->SetX(x);
    button->SetY(y);
    button->SetWidth(w);
    button->SetHeight(h);
    button->SetListener(listener);
    // Once added, the button belongs to the panel. If the panel refuses it, nobody else owns it,
    // so it is deleted here before the throw.
    if (!panel->AddChild(button)) {
        delete button;
        ZK_THROW_INVALID_DATA(reader->Name());
    }
    return button;
}
