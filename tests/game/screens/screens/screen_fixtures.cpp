/*
 * Stands in for the graphics, font and service layers so that screens can be loaded, driven and
 * drawn in memory. Constructing a ScreenWorld publishes its services through the process globals,
 * and screens built afterwards find them there. Drawing goes to a RecordingScreen, which turns
 * calls into log lines that tests search by prefix. The globals are shared by the whole process,
 * so only one ScreenWorld may exist at a time, and it has to outlive the screens that use it.
 */
#include "game/screens/screens/screen_fixtures.h"

#include <cstdio>
#include <cstring>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/animated_cursor.h"
#include "game/data/image_manager.h"
#include "game/data/sound_manager_ex.h"
#include "game/screens/screen_layout.h"
#include "game/screens/screen_manager.h"
#include "library/error.h"
#include "library/gui_manager.h"

void ScreenArchive::InstallDemo() { InstallFrom(std::string(ZARKEL_DEMO_DIR) + "/data"); }

// The pitch is in bytes, four per pixel. The pointer leads straight into the image's own pixels,
// so writes persist after Unlock and the pointer dies with the image.
void MemoryImage::Lock(void** bits, int* w, int* h, int* pitch, int* format) {
    *bits = pixels.data();
    *w = width;
    *h = height;
    *pitch = width * 4;
    *format = 0;
}

MemoryDevice::~MemoryDevice() {}

Image* MemoryDevice::CreateImage(int width, int height, int, int) {
    ++live;
    return new MemoryImage(width, height);
}

// Null is ignored before the counter is touched, so live stays equal to the images created minus
// those released.
void MemoryDevice::ReleaseImage(Image* image) {
    if (image == nullptr) return;
    --live;
    delete image;
}

// Every byte counts as 6 wide, so "abc" measures 18 and layouts do not depend on real font
// metrics.
int NamedFont::GetStringWidth(const chr* text) { return text ? static_cast<int>(std::strlen(text)) * 6 : 0; }

NamedFontFactory::~NamedFontFactory() {}

Font* NamedFontFactory::CreateFont(const chr* face, int height, int weight) {
    // The size of made serves as the call index, which is why a failed call adds an entry too.
    // With failAt 1 the second call throws and the third succeeds again.
    if (static_cast<int>(made.size()) == failAt) {
        static const chr kErrorFile[] = "dx9_font";
        made.push_back("failed");
        ZK_THROW("CreateFont failed");
    }
    std::string name = std::string(face) + "/" + std::to_string(height) + "/" + std::to_string(weight);
    made.push_back(name);
    ++live;
    return new NamedFont(name);
}

void NamedFontFactory::ReleaseFont(Font* font) {
    if (font == nullptr) return;
    --live;
    delete font;
}

Graphics2D* RecordingScreen::AcquireGraphics2D() {
    // A second acquire without a release in between gets null, so unbalanced use shows up in a
    // test.
    if (acquired) return nullptr;
    acquired = true;
    return this;
}

void RecordingScreen::SetColorAlpha(uint32 argb) {
    colour = argb;
    char line[32];
    std::snprintf(line, sizeof line, "colour %08X", argb);
    log.push_back(line);
}

void RecordingScreen::SetFont(Font* f) {
    // A null font leaves the current one in place and logs nothing.
    if (f == nullptr) return;
    font = f;
    NamedFont* named = dynamic_cast<NamedFont*>(f);
    log.push_back("font " + (named ? named->name : std::string("?")));
}

void RecordingScreen::DrawString(const chr* text, const Rect& r, uint32 flags) {
    if (text == nullptr || *text == 0) return;
    log.push_back("text " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                  std::to_string(r.height) + " " + std::to_string(flags) + " " + text);
}

// Forwards to the rectangle form with the full image as source, so either form leaves exactly one
// line in the log.
void RecordingScreen::DrawImage(Image* image, const Point& at, uint32 flags) {
    if (image == nullptr) return;
    DrawImage(image, Rect(0, 0, image->GetWidth(), image->GetHeight()), at, flags);
}

void RecordingScreen::DrawImage(Image*, const Rect& source, const Point& at, uint32) {
    log.push_back("image " + std::to_string(source.width) + "x" + std::to_string(source.height) + " at " +
                  std::to_string(at.x) + "," + std::to_string(at.y));
}

std::vector<std::string> RecordingScreen::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

// Members are built in the order of their declaration, so the device exists when the image manager
// takes its pointer. The globals are set only once every service is constructed.
ScreenWorld::ScreenWorld()
    : device(new MemoryDevice), fonts(new NamedFontFactory), gui(new GuiManager), screens(new ScreenManager),
      engine(new Engine), images(new ImageManager(device.get())), cursor(new AnimatedCursor),
      sound(new SoundManagerEx(nullptr)) {
    images->SetUp();
    g_guiManager = gui.get();
    g_screenManager = screens.get();
    g_engine = engine.get();
    g_imageManager = images.get();
    g_fontFactory = fonts.get();
    g_cursor = cursor.get();
    g_soundManager = sound.get();
    engine->viewWidth = 800;
    engine->viewHeight = 600;
}

ScreenWorld::~ScreenWorld() {
    // Screens and images are released first, while the globals still point at live services and
    // the device exists. The members themselves are destroyed after this body, the device last.
    screens->DeleteScreens();
    images->ReleaseAll();
    g_guiManager = nullptr;
    g_screenManager = nullptr;
    g_engine = nullptr;
    g_imageManager = nullptr;
    g_fontFactory = nullptr;
    g_cursor = nullptr;
    g_soundManager = nullptr;
}

std::vector<uint8_t> Table(DataForm form, const std::function<void(DataWriter&)>& fill) {
    DataWriter w(form);
    fill(w);
    return w.Bytes();
}
