/*
 * Plays the credits as a state machine driven by drawing: Draw advances it by one step, then
 * paints the current page. The constructor reads the page text and makes the fonts beforehand, so
 * the steps only change state. OnShown arms the sequence and OnHidden resets it, so a later
 * showing begins with the first page again. The steps share alpha, the colours made from it, and
 * startTime, which serves the opening wait and then each hold.
 */
#include "game/screens/game_end_screen.h"

#include "library/win32/win32_api.h"

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/screens/screen_layout.h"
#include "game/screens/screen_manager.h"
#include "library/error.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "screen_layout";

namespace {

const chr kLayoutTable[] = "a-ui/game_end/gameend_script";
const chr kCreditTable[] = "a-ui/game_end/credit";

const Rect kTextRect(50, 50, 700, 500);
const Rect kShadowRect(52, 51, 700, 500);  // 2 right, 1 down
// Bit 0x10 selects nothing: the title is centred horizontally at the top.
constexpr uint32 kTitleFlags = 0x11;
constexpr uint32 kBodyFlags = kTextCenter | kTextVCenter;

// Whole seconds of the performance counter.
int64 ClockSeconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart <= 0) return 0;
    return count.QuadPart / frequency.QuadPart;
}

}  // namespace

GameEndScreen::GameEndScreen()
    : Dialog(0), startTime(0), alpha(0), frontColor(0), shadowColor(0), sequenceState(kIdle), bodyFont(nullptr),
      titleFont(nullptr), pages(), pageCount(0), currentPage(0) {
    {
        LayoutFile layout(kLayoutTable);
        DataReader* r = layout.Reader();
        layout.Require(4);
        int32 rx = r->ReadU16();
        int32 ry = r->ReadU16();
        int32 rw = r->ReadU16();
        int32 rh = r->ReadU16();
        SetX(rx);
        SetY(ry);
        SetWidth(rw);
        SetHeight(rh);
    }
    SetFocusListener(this);
    SetMouseListener(this);
    SetKeyListener(this);
    {
        LayoutFile credits(kCreditTable);
        DataReader* r = credits.Reader();
        credits.Require(1);
        uint32 count = r->ReadU16();
        // The pages are a fixed array: a longer file would write past it.
        if (count > static_cast<uint32>(kMaxPages)) ZK_THROW_INVALID_DATA(r->Name());
        credits.Require(2ull * count);
        for (uint32 i = 0; i < count; ++i) {
            pages[i].title = r->ReadString();
            pages[i].body = r->ReadString();
        }
        pageCount = static_cast<int32>(count);
    }
    // Fonts come after both files, so a refused file throws with no font held.
    if (g_fontFactory != nullptr) {
        titleFont = g_fontFactory->CreateFont("Tahoma", 32, 2);
        try {
            bodyFont = g_fontFactory->CreateFont("Tahoma", 24, 2);
        } catch (...) {
            g_fontFactory->ReleaseFont(titleFont);  // no destructor runs for a failed constructor
            throw;
        }
    }
}

GameEndScreen::~GameEndScreen() {
    if (g_fontFactory != nullptr) {
        g_fontFactory->ReleaseFont(titleFont);
        g_fontFactory->ReleaseFont(bodyFont);
    }
}

Control* GameEndScreen::Make() { return new GameEndScreen(); }

// Alpha goes in the top byte: 128 gives 0x80FFFFFF and 0x80000000. Keep the value within 0..255;
// steps of 5 from either end land exactly on the other.
void GameEndScreen::SetAlpha(int32 value) {
    alpha = value;
    frontColor = static_cast<uint32>(value) << 24 | 0xFFFFFFu;
    shadowColor = static_cast<uint32>(value) << 24;
}

void GameEndScreen::OnShown(Control*) {
    currentPage = 0;
    startTime = ClockSeconds();
    sequenceState = kWait;
}

// kIdle sorts below kWait, so a later Draw neither steps nor paints a page.
void GameEndScreen::OnHidden(Control*) {
    frontColor = 0;
    shadowColor = 0;
    alpha = 0;
    currentPage = 0;
    sequenceState = kIdle;
}

void GameEndScreen::EndRun() {
    if (g_engine != nullptr) g_engine->Release();
    if (g_screenManager != nullptr) g_screenManager->running = 0;
}

void GameEndScreen::OnKeyUp(Control*, int) { EndRun(); }

void GameEndScreen::OnMouseUp(Control*, int, int, int) { EndRun(); }

// Runs one case per drawn frame, so a state entered here first acts on the next frame. kIdle and
// kEnd reach the default and stay put.
void GameEndScreen::Step() {
    switch (sequenceState) {
        case kWait:
            // Both values are whole seconds, so the real wait is about 5 to 6 seconds: shown at
            // 10.9, this first passes at 16.0.
            if (ClockSeconds() - startTime > kWaitSeconds) {
                currentPage = 0;
                frontColor = 0;
                alpha = 0;
                sequenceState = kFadeIn;
            }
            break;
        case kFadeIn:
            SetAlpha(alpha + kFadeStep);
            // Alpha reaches 255 on the 51st frame (51 x 5), and the hold is timed from there,
            // without the fade.
            if (alpha >= 255) {
                sequenceState = kHold;
                startTime = ClockSeconds();
            }
            break;
        case kHold:
            if (ClockSeconds() - startTime > kHoldSeconds) sequenceState = kNextPage;
            break;
        case kNextPage:
            // The last page is never faded out.
            if (currentPage >= pageCount - 1) {
                // With 3 pages this is reached at index 2; with none, 0 >= -1 leads here at once.
                // kEnd is above kWait, so Draw keeps painting the page.
                sequenceState = kEnd;
                break;
            }
            SetAlpha(alpha - kFadeStep);
            if (alpha <= 0) {
                ++currentPage;
                if (currentPage < pageCount) {
                    frontColor = 0;
                    alpha = 0;
                    sequenceState = kFadeIn;
                } else {
                    sequenceState = kEnd;
                }
            }
            break;
        default:
            break;
    }
}

// Each text is drawn in shadow first, so the white lies on top. currentPage must index pages; Draw
// checks that.
void GameEndScreen::DrawPage(Graphics2D* g) {
    const CreditPage& page = pages[currentPage];
    // The font found here is put back at the end; the colour is left at frontColor.
    Font* kept = g->GetFont();
    g->SetFont(titleFont);
    g->SetColorAlpha(shadowColor);
    g->DrawString(page.title.Text(), kShadowRect, kTitleFlags);
    g->SetColorAlpha(frontColor);
    g->DrawString(page.title.Text(), kTextRect, kTitleFlags);
    g->SetFont(bodyFont);
    g->SetColorAlpha(shadowColor);
    g->DrawString(page.body.Text(), kShadowRect, kBodyFlags);
    g->SetColorAlpha(frontColor);
    g->DrawString(page.body.Text(), kTextRect, kBodyFlags);
    g->SetFont(kept);
}

void GameEndScreen::Draw(Graphics2D* g, int originX, int originY) {
    Panel::Draw(g, originX, originY);
    Step();
    // Step has already run, so the frame that leaves kWait paints at once, still at alpha 0.
    if (sequenceState > kWait && currentPage >= 0 && currentPage < kMaxPages) DrawPage(g);
}
