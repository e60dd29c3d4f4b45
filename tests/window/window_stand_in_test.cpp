// The stand-in's user32 window functions, headless: creation messages, the
// message queue, default handling, window data and metrics.
#include <gtest/gtest.h>
#include <platform_testing.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Message numbers in the order they arrive. The list is global because a window procedure gets no
// test object, and SetUp clears it since it outlives each test.
std::vector<UINT> g_seen;
// Answer to WM_CREATE: 0 lets creation go on, -1 refuses the window.
LRESULT g_createResult = 0;
// Answer to WM_NCCREATE: FALSE stops creation before WM_CREATE is sent.
LRESULT g_ncCreateResult = TRUE;

// Records a message before answering it, so even a refused creation leaves a trace. The two
// creation messages are answered from the globals; the rest go to DefWindowProcA, whose default
// handling the close and destroy tests depend on.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(message);
    if (message == WM_NCCREATE) return g_ncCreateResult;
    if (message == WM_CREATE) return g_createResult;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingSetHeadless(TRUE);
        g_seen.clear();
        g_createResult = 0;
        g_ncCreateResult = TRUE;
        // Nothing unregisters the classes, so a name used by an earlier test is still taken. The
        // static counter runs on across tests, the parameterised ones included: StandIn1, StandIn2
        // and so on.
        static int serial = 0;
        className = "StandIn" + std::to_string(++serial);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        // Half the size of a 64-bit pointer, which the test of the extra bytes relies on.
        wc.cbWndExtra = 4;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className.c_str();
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    void TearDown() override {
        MSG msg;
        // The queue belongs to the thread, and the tests share one thread: a message or quit left
        // here would turn up in the next test's first peek.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Gives null when creation is refused. The caller destroys the window.
    HWND Make(DWORD style = WS_POPUP) {
        return CreateWindowExA(0, className.c_str(), "t", style, 10, 20, 300, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    std::string className;
};

// Both messages must have reached the procedure by the time the handle is returned, with no
// message loop run in between.
TEST_F(StandIn, CreationSendsNcCreateThenCreateBeforeReturning) {
    HWND w = Make();
    ASSERT_NE(w, nullptr);
    // Stops the test before the two indexed reads below; further creation messages may follow.
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(g_seen[1], static_cast<UINT>(WM_CREATE));
    DestroyWindow(w);
}

// Each row refuses at one of the two steps and lets the other pass.
struct FailCase {
    const char* name;
    LRESULT ncCreate;
    LRESULT create;
};

class CreationRefused : public StandIn, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CreationRefused, GivesNoWindow) {
    g_ncCreateResult = GetParam().ncCreate;
    g_createResult = GetParam().create;
    EXPECT_EQ(Make(), nullptr);
    // Whichever step refuses, WM_NCDESTROY must be the last message, so a procedure that frees its
    // data there does so for a failed window too. What comes before it is left open.
    EXPECT_EQ(g_seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

INSTANTIATE_TEST_SUITE_P(Answers, CreationRefused,
                         ::testing::Values(FailCase{"NcCreateFalse", FALSE, 0}, FailCase{"CreateMinusOne", TRUE, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Class names compare without regard to case, so "STANDIN5" clashes with "StandIn5". The instance
// is left null here while SetUp passes the module handle, and the clash must be found all the
// same.
TEST_F(StandIn, RegisteringAClassTwiceFailsWhateverTheCase) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    std::string upper = className;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    wc.lpszClassName = upper.c_str();
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(StandIn, DestroyedHandlesStayInvalid) {
    HWND w = Make();
    g_seen.clear();
    ASSERT_TRUE(DestroyWindow(w));
    // Compared as a whole list: destruction sends these two messages, in this order, and nothing
    // else.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    // A new window must not get the old handle value, or a stale handle would silently reach a
    // stranger. Twenty rounds give a reused slot the chance to show.
    for (int i = 0; i < 20; ++i) {
        HWND next = Make();
        EXPECT_NE(next, w);
        DestroyWindow(next);
    }
}

// The default handling turns SC_CLOSE into WM_CLOSE and that into destruction, all inside the one
// SendMessageA call.
TEST_F(StandIn, DefaultCloseDestroysTheWindow) {
    HWND w = Make();
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(StandIn, QueueReturnsPostedMessagesInOrderThenTheQuit) {
    HWND w = Make();
    // Posted first but delivered last: a quit waits until the posted messages are gone.
    PostQuitMessage(7);
    PostMessageA(w, WM_USER + 1, 11, 0);
    PostMessageA(nullptr, WM_USER + 2, 22, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message in place, so the filtered peek below finds the same one.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    // A window filter sees neither thread messages nor the quit.
    ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_FALSE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // The quit is handed out once and then forgotten.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(w);
}

TEST_F(StandIn, QueuesBelongToThreads) {
    // The quit marks the queue of the thread that asked for it, so this thread sees none. The join
    // makes sure it was posted before the peek.
    std::thread([] { PostQuitMessage(3); }).join();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // A window's messages go to the thread that made it, whoever posts them.
    HWND w = Make();
    std::thread([w] { PostMessageA(w, WM_USER + 3, 0, 0); }).join();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
    DestroyWindow(w);
}

// GetMessageA waits on an empty queue, so both the message and the quit are posted before the
// first call; otherwise the test would hang.
TEST_F(StandIn, GetMessageEndsOnQuit) {
    HWND w = Make();
    PostMessageA(w, WM_USER + 4, 0, 0);
    PostQuitMessage(0);
    MSG msg;
    EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
    g_seen.clear();
    DispatchMessageA(&msg);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 4}));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    DestroyWindow(w);
}

TEST_F(StandIn, WindowDataIsPointerWideAndExtraBytesAreBounded) {
    HWND w = Make();
    // Uses the upper 32 bits as well, so storage cut to a LONG would fail the comparison.
    const LONG_PTR wide = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, wide), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), wide);
    // Four extra bytes cannot hold a pointer-sized value.
    EXPECT_EQ(SetWindowLongPtrA(w, 0, 1), 0);
    // A result of 0 may also mean that the old value was 0; the last error is what proves the
    // refusal.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    DestroyWindow(w);
}

struct FrameCase {
    const char* name;
    DWORD style;
    RECT outerOf100x50;  // AdjustWindowRect of (0, 0, 100, 50)
};

class Frames : public StandIn, public ::testing::WithParamInterface<FrameCase> {};

// Checks the frame sizes from two sides: the outer size computed for a 100 x 50 client area must
// give back exactly that client area in a real window. With {-3, -26, 103, 53} the window is 106 x
// 79, and its client corner lies at (3, 26) on the screen.
TEST_P(Frames, ClientAreaAndAdjustAgree) {
    const FrameCase& c = GetParam();
    RECT r = {0, 0, 100, 50};
    ASSERT_TRUE(AdjustWindowRect(&r, c.style, FALSE));
    EXPECT_EQ(r.left, c.outerOf100x50.left);
    EXPECT_EQ(r.top, c.outerOf100x50.top);
    EXPECT_EQ(r.right, c.outerOf100x50.right);
    EXPECT_EQ(r.bottom, c.outerOf100x50.bottom);
    HWND w = CreateWindowExA(0, className.c_str(), "t", c.style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 50);
    POINT p = {0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, -c.outerOf100x50.left);
    EXPECT_EQ(p.y, -c.outerOf100x50.top);
    DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Frames,
    ::testing::Values(FrameCase{"Overlapped", WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX, {-3, -26, 103, 53}},
                      FrameCase{"Popup", WS_POPUP | WS_BORDER | WS_SYSMENU, {0, 0, 100, 50}},
                      FrameCase{"PopupWithCaption", WS_POPUP | WS_CAPTION, {-3, -26, 103, 53}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandIn, SystemMenuItemsCanBeRemovedByCommand) {
    HWND w = Make();
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_NE(menu, nullptr);
    // Asking again gives the same handle, not a fresh copy.
    EXPECT_EQ(GetSystemMenu(w, FALSE), menu);
    const int count = GetMenuItemCount(menu);
    EXPECT_TRUE(DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND));
    // The second removal finds nothing, so the count drops by one, not two.
    EXPECT_FALSE(DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(menu), count - 1);
    EXPECT_EQ(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    GetSystemMenu(w, TRUE);  // back to the default
    // Read through the old handle, which must stay usable after the reset.
    EXPECT_EQ(GetMenuItemCount(menu), count);
    DestroyWindow(w);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(StandIn, CursorCounterShowsAtZeroAndAbove) {
    // The counter is shared by the process, so only differences from its starting value are
    // checked, and two hides are paired with two shows.
    const int start = PlatformTestingCursorCount();
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    EXPECT_EQ(ShowCursor(TRUE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_NE(arrow, nullptr);
    SetCursor(arrow);
    EXPECT_EQ(PlatformTestingCurrentCursor(), arrow);
    // No resources in the executable: an application icon is none.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}

}  // namespace
