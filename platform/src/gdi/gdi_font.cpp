// gdi32's fonts, memory device contexts and text measurement on the shared
// FreeType engine.
//
// GDI handles are numbers in a table of this file, never pointers: an unknown
// or deleted handle is refused instead of followed. Handle values count up and
// are not reused within a run.
#include <wingdi.h>

#include "font/font_testing.h"
#include "font/font_testing_internal.h"
#include "font/ft_engine.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace zk_platform {
namespace {

// Implements the gdi32 font and memory DC calls on top of FtFont. Creating a font or DC puts an
// object into one shared table and returns its number as the handle; every later call looks that
// number up under the table lock and fails if it is absent or of the wrong kind. A DC starts with
// the stock font, and SelectObject replaces it. Measuring goes from the DC to its selected font
// and then to that font's engine, which supplies the metrics and advances.
struct GdiFont {
    LOGFONTA description{};
    std::shared_ptr<FtFont> engine;  // loaded on first use for the stock font
    bool stock = false;
};

// Holds both the handle and the font: the handle is what SelectObject returns later, and the
// shared pointer lets the DC go on measuring after DeleteObject has removed that font from the
// table.
struct GdiDC {
    HGDIOBJ selectedHandle = nullptr;
    std::shared_ptr<GdiFont> selected;  // kept alive while selected
};

// Exactly one of the two is set for a table entry, and that is how the calls below tell a font
// handle from a DC handle.
struct GdiObject {
    std::shared_ptr<GdiFont> font;
    std::shared_ptr<GdiDC> dc;
};

struct GdiTable {
    std::mutex lock;
    std::map<uintptr_t, GdiObject> objects;
    uintptr_t next = 0x10000;
    HGDIOBJ stockFont = nullptr;
    int live = 0;  // fonts and DCs made and not deleted, stock font excluded
};

GdiTable& Table() {
    static GdiTable table;
    return table;
}

uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// Called with the table lock held.
void* AddObject(GdiTable& table, GdiObject object) {
    // Keys begin at 0x10000 and grow by 0x10, so the second object is 0x10010 and a null handle
    // never matches an entry.
    const uintptr_t key = table.next;
    table.next += 0x10;
    table.objects[key] = std::move(object);
    return reinterpret_cast<void*>(key);
}

// The font a new memory DC starts with: a bold 16-pixel system face.
HGDIOBJ StockFont(GdiTable& table) {
    if (!table.stockFont) {
        GdiObject object;
        object.font = std::make_shared<GdiFont>();
        object.font->description.lfHeight = 16;
        object.font->description.lfWeight = FW_BOLD;
        object.font->description.lfCharSet = DEFAULT_CHARSET;
        strcpy(object.font->description.lfFaceName, "System");
        object.font->stock = true;
        table.stockFont = AddObject(table, std::move(object));
    }
    return table.stockFont;
}

std::shared_ptr<GdiDC> FindDC(GdiTable& table, HDC dc) {
    auto found = table.objects.find(Key(dc));
    // Null both for an unknown handle and for a font handle, whose `dc` is empty.
    return found == table.objects.end() ? nullptr : found->second.dc;
}

// The engine of the font selected into `dc`, or null.
std::shared_ptr<FtFont> SelectedEngine(HDC dc) {
    GdiTable& table = Table();
    std::shared_ptr<GdiFont> font;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        std::shared_ptr<GdiDC> context = FindDC(table, dc);
        if (!context || !context->selected) return nullptr;
        font = context->selected;
    }
    // Done after the table lock is released, so a slow font search does not hold up other handle
    // calls. Only the stock font can arrive without an engine, because CreateFontIndirectA refuses
    // a font that has none. If loading fails, the next use tries again.
    if (!font->engine) font->engine = AcquireFtFont(font->description);
    return font->engine;
}

}  // namespace
}  // namespace zk_platform

using namespace zk_platform;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* description) {
    if (!description) return nullptr;
    // Recorded before the failure check, so tests also see the description of a call that was made
    // to fail. A null description is neither recorded nor counted.
    RecordLogFont(*description);
    if (!CountFontCall(PLATFORM_TESTING_CREATE_FONT_INDIRECT)) return nullptr;
    GdiObject object;
    object.font = std::make_shared<GdiFont>();
    object.font->description = *description;
    // Guarantees a terminator in the stored copy, cutting a name that fills the whole array by one
    // character.
    object.font->description.lfFaceName[LF_FACESIZE - 1] = 0;
    // Loaded now and not at first use, so that a font which cannot be loaded gives a null handle
    // at creation.
    object.font->engine = AcquireFtFont(object.font->description);
    if (!object.font->engine) return nullptr;
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    ++table.live;
    return static_cast<HFONT>(AddObject(table, std::move(object)));
}

HDC WINAPI CreateCompatibleDC(HDC reference) {
    // Every memory DC measures alike: the reference DC adds nothing here.
    (void)reference;
    if (!CountFontCall(PLATFORM_TESTING_CREATE_COMPATIBLE_DC)) return nullptr;
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    GdiObject object;
    object.dc = std::make_shared<GdiDC>();
    // The first call adds the stock font to the table before the DC itself, so the stock font
    // takes the lower handle.
    object.dc->selectedHandle = StockFont(table);
    // The entry is always present, because DeleteObject never removes the stock font.
    object.dc->selected = table.objects[Key(object.dc->selectedHandle)].font;
    ++table.live;
    return static_cast<HDC>(AddObject(table, std::move(object)));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    std::shared_ptr<GdiDC> context = FindDC(table, dc);
    if (!context) return nullptr;
    auto found = table.objects.find(Key(object));
    // Only fonts can be selected; any other handle leaves the current selection as it was.
    if (found == table.objects.end() || !found->second.font) return nullptr;
    HGDIOBJ previous = context->selectedHandle;
    context->selectedHandle = object;
    context->selected = found->second.font;
    return previous;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
    if (!metrics) return FALSE;
    std::shared_ptr<FtFont> engine = SelectedEngine(dc);
    if (!engine) return FALSE;
    const FontMetrics& m = engine->Metrics();
    memset(metrics, 0, sizeof *metrics);
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = 0;
    metrics->tmAveCharWidth = m.aveCharWidth;
    metrics->tmMaxCharWidth = m.maxCharWidth;
    // Weight and italic repeat the style that was asked for, even when the matched face lacks it.
    metrics->tmWeight = engine->Bold() ? FW_BOLD : FW_NORMAL;
    metrics->tmOverhang = 0;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x1E;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = engine->Italic() ? 1 : 0;
    metrics->tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | TMPF_FIXED_PITCH;  // set bit = variable pitch
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    // Null text is accepted with a count of 0, which gives width 0 and the full cell height.
    if (!size || count < 0 || (!text && count > 0)) return FALSE;
    std::shared_ptr<FtFont> engine = SelectedEngine(dc);
    if (!engine) return FALSE;
    // Line breaks are not interpreted here; CR and LF are measured as glyphs like any other byte.
    const int64_t width = engine->Measure(text, count);
    // The sum is 64-bit and is capped here, so a very long text cannot wrap to a negative width.
    size->cx = width > INT32_MAX ? INT32_MAX : static_cast<LONG>(width);
    size->cy = engine->Metrics().height;
    return TRUE;
}

BOOL WINAPI DeleteDC(HDC dc) {
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.objects.find(Key(dc));
    if (found == table.objects.end() || !found->second.dc) return FALSE;
    // Also drops the DC's hold on its selected font, which frees the font if its own handle was
    // deleted earlier.
    table.objects.erase(found);
    --table.live;
    return TRUE;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.objects.find(Key(object));
    // A DC handle is refused here, just as DeleteDC refuses a font handle.
    if (found == table.objects.end() || !found->second.font) return FALSE;
    if (found->second.font->stock) return TRUE;  // stock objects are never deleted
    // Removes only the table's reference; a DC that has the font selected keeps it alive.
    table.objects.erase(found);
    --table.live;
    return TRUE;
}

int PlatformTestingLiveGdiObjects(void) {
    GdiTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.live;
}

BOOL PlatformTestingFontFamily(HFONT font, char* family, int size) {
    std::shared_ptr<GdiFont> entry;
    {
        GdiTable& table = Table();
        std::lock_guard<std::mutex> hold(table.lock);
        auto found = table.objects.find(Key(font));
        if (found == table.objects.end() || !found->second.font) return FALSE;
        entry = found->second.font;
    }
    // A stock font that no DC has measured with yet has no engine, so it is loaded here, outside
    // the table lock.
    if (!entry->engine) entry->engine = AcquireFtFont(entry->description);
    if (!entry->engine || !family || size <= 0) return FALSE;
    // Cuts a long name to fit and still terminates it: size 4 turns "DejaVu Sans" into "Dej".
    snprintf(family, static_cast<size_t>(size), "%s", entry->engine->Family().c_str());
    return TRUE;
}
