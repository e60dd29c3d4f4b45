// The window shell on the headless stand-in: creation, the window procedure,
// the close request, the message pump and destruction.
#include "library/win32/win32_game.h"

#include <gtest/gtest.h>
#include <platform_testing.h>
#include <sys/mman.h>

#include <new>
#include <string>

#include "library/error.h"

namespace {

// Each window class can be registered once per process: every game gets a
// title of its own.
std::string FreshTitle(const char* base) {
    // One counter serves all base names, so two titles differ even when their bases are the same.
    static int serial = 0;
    return std::string(base) + "#" + std::to_string(++serial);
}

// Opens the protected window state to the tests and records what a run saw.
class TestGame : public Win32Game {
public:
    TestGame(const std::string& title, int width, int height, int iconId, int flags)
        : Win32Game(title.c_str(), width, height, iconId, flags) {}
    void Run() override {
        ++runs;
        // Sampled inside the run, because Execute destroys the window afterwards and a later check
        // could not tell whether it existed in time.
        windowDuringRun = IsWindow(window) != FALSE;
        // Thrown after the run has been recorded, so a failing run is counted too.
        if (throwInRun) throw Error("boom", "test", 1);
    }
    HWND Window() const { return window; }
    int Width() const { return width; }
    int Height() const { return height; }

    int runs = 0;
    bool windowDuringRun = false;
    bool throwInRun = false;
};

class Win32GameTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformTestingSetHeadless(TRUE); }
    // A destroyed game window leaves its quit message behind: drain it.
    void TearDown() override {
        MSG msg;
        // Peeking with PM_REMOVE also takes a quit message, so the loop ends with an empty queue.
        // A quit left here would make ProcessMessages return true in the next test. Objects local
        // to a test body are destroyed before this runs, so their messages are included.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

// `style` is the expected window style without WS_VISIBLE, and `cursorStep` is the change in the
// cursor's display count, not its value.
struct CreateCase {
    const char* name;
    int flags;
    DWORD style;
    int outerWidth, outerHeight;  // for a client area of 800 x 600
    int cursorStep;
    bool sizeAndMaximizeRemoved;
};

class CreateWindowTest : public Win32GameTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateWindowTest, MakesACentredWindowWithTheClientSizeAsked) {
    const CreateCase& c = GetParam();
    std::string title = FreshTitle("Zarkel");
    TestGame game(title, 800, 600, 101, c.flags);
    // The count carries over from one test to the next, so only the difference made by Create is
    // compared.
    const int cursorBefore = PlatformTestingCursorCount();
    game.Create();
    HWND w = game.Window();
    ASSERT_TRUE(IsWindow(w));

    char caption[64];
    GetWindowTextA(w, caption, sizeof(caption));
    EXPECT_EQ(caption, title);
    RECT client, outer;
    GetClientRect(w, &client);
    GetWindowRect(w, &outer);
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    EXPECT_EQ(outer.right - outer.left, c.outerWidth);
    EXPECT_EQ(outer.bottom - outer.top, c.outerHeight);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Centres the outer rectangle, frame included, and the integer division drops an odd pixel. On
    // a screen 1024 wide the framed window would start at (1024 - 806) / 2 = 109.
    EXPECT_EQ(outer.left, (sw - c.outerWidth) / 2);
    EXPECT_EQ(outer.top, (sh - c.outerHeight) / 2);

    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE));
    EXPECT_TRUE(style & WS_VISIBLE);
    // Visibility is checked on its own and masked out here; the remaining bits must match exactly,
    // so an extra style bit fails the test as well.
    EXPECT_EQ(style & ~static_cast<DWORD>(WS_VISIBLE), c.style);
    EXPECT_EQ(PlatformTestingCursorCount(), cursorBefore + c.cursorStep);
    EXPECT_TRUE(game.IsActive());  // headless: activated on showing
    EXPECT_FALSE(game.IsCloseRequested());

    // FALSE fetches the window's current menu. TRUE would reset it to the default and bring back
    // the entries whose removal is being checked.
    HMENU menu = GetSystemMenu(w, FALSE);
    const UINT absent = static_cast<UINT>(-1);
    // GetMenuState returns -1 for an entry that does not exist. Comparing the outcome with the
    // flag checks both directions: removed in the framed case, still present in the popup case.
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) == absent, c.sizeAndMaximizeRemoved);
    EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) == absent, c.sizeAndMaximizeRemoved);
    EXPECT_NE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), absent);
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), absent);
}

// Framed: 800 + 2 x 3 by 600 + 2 x 3 + 23 (the stand-in's frame and caption).
INSTANTIATE_TEST_SUITE_P(Flags, CreateWindowTest,
                         ::testing::Values(CreateCase{"FramedWithCursor", 3, 0x008A0000, 806, 629, +1, true},
                                           CreateCase{"PopupWithoutCursor", 0, 0x80880000, 800, 600, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32GameTest, SizesBelowOneBecomeTheScreenSize) {
    // Zero and a negative size take the same path. With flags 0 the window has no frame, so its
    // outer rectangle is exactly the screen.
    TestGame game(FreshTitle("Full"), 0, -5, 0, 0);
    game.Create();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(game.Width(), sw);
    EXPECT_EQ(game.Height(), sh);
    RECT outer;
    GetWindowRect(game.Window(), &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, sw);
    EXPECT_EQ(outer.bottom, sh);
}

TEST_F(Win32GameTest, SecondRegistrationOfTheClassFails) {
    std::string title = FreshTitle("Twice");
    // Both games share one title on purpose, so they ask for the same window class.
    TestGame first(title, 800, 600, 0, 3);
    first.Create();
    TestGame second(title, 800, 600, 0, 3);
    try {
        second.Create();
        FAIL() << "Create did not throw";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "RegisterClass() failed");
        EXPECT_STREQ(e.File(), "library/win32/win32_game");
        EXPECT_EQ(e.Line(), 55);
    }
    // The failure comes before any window is made, so the handle is still null when `second` is
    // destroyed.
    EXPECT_EQ(second.Window(), nullptr);
}

TEST_F(Win32GameTest, UserDataHoldsTheWholePointer) {
    // Placed in mapped memory, which lies above 4 GiB on a 64-bit system, so
    // a 32-bit slot would cut the address.
    void* memory = mmap(nullptr, sizeof(TestGame), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    // Checks the precondition of the test: with an address that fits in 32 bits, a truncated
    // pointer would go unnoticed.
    ASSERT_GT(reinterpret_cast<uintptr_t>(memory), 0xFFFFFFFFu);
    // Placement new does not own the memory, so the destructor is called by hand below, and before
    // the unmapping, since it still works on the object.
    auto* game = new (memory) TestGame(FreshTitle("Pointer"), 320, 200, 0, 3);
    game->Create();
    EXPECT_EQ(GetWindowLongPtrA(game->Window(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(game));
    // Messages reach this object through the stored pointer.
    SendMessageA(game->Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(game->IsCloseRequested());
    game->~TestGame();
    munmap(memory, sizeof(TestGame));
}

// One message sent to a fresh, active window and the full state expected after it. `result` is
// what the window procedure returns.
struct ProcCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
    bool closeRequested;
    bool active;  // after the message; the window starts active
    bool defaultRan;
    bool quitPosted;
};

class WindowProcTest : public Win32GameTest, public ::testing::WithParamInterface<ProcCase> {};

TEST_P(WindowProcTest, HandlesTheMessage) {
    const ProcCase& c = GetParam();
    TestGame game(FreshTitle("Proc"), 320, 200, 0, 3);
    game.Create();
    // Pumps out what creation left in the queue, so the pump at the end reports only a quit caused
    // by the message under test.
    ASSERT_FALSE(game.ProcessMessages());
    ASSERT_TRUE(game.IsActive());
    // Taken after that pump, as messages handled there may have reached the default procedure too.
    const DWORD defaultCalls = PlatformTestingDefWindowProcCalls();

    // Sending calls the window procedure directly and returns its result, without going through
    // the queue.
    EXPECT_EQ(SendMessageA(game.Window(), c.message, c.wParam, 0), c.result);
    EXPECT_EQ(game.IsCloseRequested(), c.closeRequested);
    EXPECT_EQ(game.IsActive(), c.active);
    // Asks only whether the default ran, not how often, since default handling can send further
    // messages.
    EXPECT_EQ(PlatformTestingDefWindowProcCalls() > defaultCalls, c.defaultRan);
    if (c.defaultRan) {
        EXPECT_EQ(PlatformTestingLastDefWindowProcMessage(), c.message);
    }
    EXPECT_TRUE(IsWindow(game.Window()));  // no message here destroys the window
    // A posted quit is not visible in the window's state; it shows only as the result of the next
    // pump. In the WM_DESTROY case the message is merely sent, so the window itself survives.
    EXPECT_EQ(game.ProcessMessages(), c.quitPosted);
}

// After the name, message and parameter come the result, close requested, active, default ran and
// quit posted. "Deactivated", for example, clears the active flag and still goes on to the
// default. "ScreenSaverWithLowBits" sends 0xF142 where the swallowed command is 0xF140.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    ::testing::Values(ProcCase{"ScreenSaverSwallowed", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false, true, false, false},
                      ProcCase{"MonitorPowerSwallowed", WM_SYSCOMMAND, SC_MONITORPOWER, 0, false, true, false, false},
                      // Compared exactly: a command with the low bits set goes on.
                      ProcCase{"ScreenSaverWithLowBits", WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0, false, true, true, false},
                      // The default sends WM_CLOSE, which only sets the request.
                      ProcCase{"SysCommandClose", WM_SYSCOMMAND, SC_CLOSE, 0, true, true, true, false},
                      ProcCase{"CloseOnlyRequests", WM_CLOSE, 0, 0, true, true, false, false},
                      ProcCase{"Deactivated", WM_ACTIVATEAPP, FALSE, 0, false, false, true, false},
                      ProcCase{"Activated", WM_ACTIVATEAPP, TRUE, 0, false, true, true, false},
                      ProcCase{"DestroyPostsQuit", WM_DESTROY, 0, 0, false, true, false, true},
                      ProcCase{"OtherToDefault", WM_USER + 7, 0, 0, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32GameTest, CloseBoxOnlySetsTheRequest) {
    TestGame game(FreshTitle("CloseBox"), 320, 200, 0, 3);
    game.Create();
    ASSERT_TRUE(PlatformTestingRequestWindowClose(game.Window()));
    EXPECT_FALSE(game.IsCloseRequested());  // nothing before the pump runs
    EXPECT_FALSE(game.ProcessMessages());
    EXPECT_TRUE(game.IsCloseRequested());
    EXPECT_TRUE(IsWindow(game.Window()));
    // A second pump shows that the pending request neither destroys the window nor turns into a
    // quit later.
    EXPECT_FALSE(game.ProcessMessages());
    EXPECT_TRUE(IsWindow(game.Window()));
}

TEST_F(Win32GameTest, FocusChangesFollowTheActiveFlag) {
    TestGame game(FreshTitle("Focus"), 320, 200, 0, 0);
    game.Create();
    ASSERT_TRUE(game.IsActive());
    PlatformTestingSetWindowFocus(game.Window(), FALSE);
    // The flag is read only after a pump, which delivers any queued activation message.
    game.ProcessMessages();
    EXPECT_FALSE(game.IsActive());
    PlatformTestingSetWindowFocus(game.Window(), TRUE);
    game.ProcessMessages();
    EXPECT_TRUE(game.IsActive());
}

TEST_F(Win32GameTest, ProcessMessagesSeesTheQuitAfterDestruction) {
    TestGame game(FreshTitle("Quit"), 320, 200, 0, 3);
    game.Create();
    EXPECT_FALSE(game.ProcessMessages());
    // Destroying the window sends WM_DESTROY, whose handler posts the quit that the next pump
    // reports.
    ASSERT_TRUE(DestroyWindow(game.Window()));
    EXPECT_TRUE(game.ProcessMessages());
    EXPECT_FALSE(game.ProcessMessages());  // the quit is taken once
}

TEST_F(Win32GameTest, ExecuteRunsThenDestroysAndKeepsTheStaleHandle) {
    TestGame game(FreshTitle("Execute"), 320, 200, 0, 3);
    game.Create();
    // Saved beforehand, so the old value can be compared with what the game still holds after
    // Execute.
    HWND w = game.Window();
    game.Execute();
    EXPECT_EQ(game.runs, 1);
    EXPECT_TRUE(game.windowDuringRun);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(game.Window(), w);           // stale on purpose
    EXPECT_FALSE(game.ProcessMessages());  // Execute took the quit
    // Destroy must cope with a handle whose window is already gone; here it only has the stale
    // value to clear.
    game.Destroy();
    EXPECT_EQ(game.Window(), nullptr);
}

TEST_F(Win32GameTest, AFailingRunLeavesTheWindowToDestroy) {
    TestGame game(FreshTitle("Throw"), 320, 200, 0, 3);
    game.throwInRun = true;
    game.Create();
    HWND w = game.Window();
    // The exception leaves Execute before the window is destroyed, so cleaning up falls to the
    // explicit Destroy.
    EXPECT_THROW(game.Execute(), Error);
    EXPECT_TRUE(IsWindow(w));
    game.Destroy();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(game.Window(), nullptr);
    game.Destroy();  // nothing left
}

TEST_F(Win32GameTest, DestructorDestroysAWindowThatStillExists) {
    HWND w;
    {
        TestGame game(FreshTitle("Dtor"), 320, 200, 0, 3);
        game.Create();
        // The handle outlives the game, so the check after the block can ask the system about it.
        w = game.Window();
    }
    EXPECT_FALSE(IsWindow(w));
}

// Uses no fixture, so it switches headless mode on itself; otherwise the box could wait for a
// click.
TEST(MessageBox, HeadlessPrintsAndReturnsAtOnce) {
    PlatformTestingSetHeadless(TRUE);
    // The count is cumulative over the process, so the test compares it with this starting value.
    DWORD before = PlatformTestingMessageBoxCount();
    ::testing::internal::CaptureStderr();
    // MB_ICONERROR names no buttons, which leaves the single OK button and makes IDOK the answer.
    int answer = MessageBoxA(nullptr, "File not found (x) at resource_manager:151", "ERROR", MB_ICONERROR);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(PlatformTestingMessageBoxCount(), before + 1);
    EXPECT_STREQ(PlatformTestingLastMessageBoxCaption(), "ERROR");
    EXPECT_STREQ(PlatformTestingLastMessageBoxText(), "File not found (x) at resource_manager:151");
    EXPECT_EQ(PlatformTestingLastMessageBoxType(), static_cast<UINT>(MB_ICONERROR));
    // Searches for the texts instead of comparing the whole output, so the layout around them is
    // free to change.
    EXPECT_NE(printed.find("ERROR"), std::string::npos);
    EXPECT_NE(printed.find("File not found (x) at resource_manager:151"), std::string::npos);
}

}  // namespace
