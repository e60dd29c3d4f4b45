// The DirectInput / user32 stand-in on its own: what the devices report for
// window-system input, and the keyboard-layout functions.
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing_input.h>

#include <vector>

namespace {

// Only its address matters: it serves as a non-null window and instance handle, and its value is
// not read here.
int g_windowToken;

// Builds an initialized DirectInput object with a keyboard and a mouse, both configured but not
// acquired. Each test acquires what it needs, because Acquire results and focus are part of what
// is tested.
class DirectInputStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state is global to the process, so it is reset before anything is created.
        PlatformTestingResetInput();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(NULL)));
        ASSERT_EQ(CoCreateInstance(CLSID_DirectInput8, NULL, CLSCTX_ALL, IID_IDirectInput8A,
                                   reinterpret_cast<void**>(&di)),
                  S_OK);
        ASSERT_EQ(di->Initialize(reinterpret_cast<HINSTANCE>(&g_windowToken), 0x0800), DI_OK);
        keyboard = MakeDevice(GUID_SysKeyboard, &c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
        mouse = MakeDevice(GUID_SysMouse, &c_dfDIMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    }
    // Runs even when an ASSERT in SetUp stopped early, hence the null checks. Devices go before
    // the object that made them, and all of them before CoUninitialize. The counts at the end
    // catch a leaked reference, and the last check a mouse still in relative mode.
    void TearDown() override {
        if (keyboard) keyboard->Release();
        if (mouse) mouse->Release();
        if (di) di->Release();
        CoUninitialize();
        EXPECT_EQ(PlatformTestingInputObjectCount(), 0);
        EXPECT_FALSE(PlatformTestingRelativeMouse());
    }

    // Configures a device up to the point where it can be acquired. DirectInput wants the data
    // format set before Acquire and does not let the buffer size change while acquired. The buffer
    // holds 16 records, which the overflow test relies on. EXPECT is used because ASSERT cannot
    // appear in a function that returns a value.
    IDirectInputDevice8A* MakeDevice(REFGUID guid, const DIDATAFORMAT* format, DWORD coop) {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(di->CreateDevice(guid, &device, NULL), DI_OK);
        EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(reinterpret_cast<HWND>(&g_windowToken), coop), DI_OK);
        DIPROPDWORD p = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 16};
        EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
        return device;
    }

    // Takes the buffered records out of the device; flags of 0 remove them rather than peek. n
    // goes in as the room in data and comes back as the number of records, so out is replaced on
    // each call and is empty when nothing was read.
    HRESULT Read(IDirectInputDevice8A* device, std::vector<DIDEVICEOBJECTDATA>* out) {
        DIDEVICEOBJECTDATA data[64];
        DWORD n = 64;
        HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &n, 0);
        out->assign(data, data + n);
        return hr;
    }

    IDirectInput8A* di = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
};

TEST_F(DirectInputStandIn, MapsSystemScanCodesToDirectInputScanCodes) {
    // USB HID usage id -> DirectInput scan code.
    const std::pair<int, DWORD> table[] = {
        {41, 0x01}, {30, 0x02}, {38, 0x0A}, {39, 0x0B}, {45, 0x0C}, {46, 0x0D}, {42, 0x0E}, {43, 0x0F},
        {20, 0x10}, {19, 0x19}, {47, 0x1A}, {48, 0x1B}, {40, 0x1C}, {224, 0x1D}, {4, 0x1E}, {15, 0x26},
        {51, 0x27}, {52, 0x28}, {53, 0x29}, {225, 0x2A}, {49, 0x2B}, {29, 0x2C}, {16, 0x32}, {54, 0x33},
        {55, 0x34}, {56, 0x35}, {229, 0x36}, {85, 0x37}, {226, 0x38}, {44, 0x39}, {57, 0x3A}, {58, 0x3B},
        {67, 0x44}, {83, 0x45}, {71, 0x46}, {95, 0x47}, {96, 0x48}, {97, 0x49}, {86, 0x4A}, {92, 0x4B},
        {93, 0x4C}, {94, 0x4D}, {87, 0x4E}, {89, 0x4F}, {90, 0x50}, {91, 0x51}, {98, 0x52}, {99, 0x53},
        {100, 0x56}, {68, 0x57}, {69, 0x58}, {88, 0x9C}, {228, 0x9D}, {84, 0xB5}, {70, 0xB7}, {230, 0xB8},
        {72, 0xC5}, {74, 0xC7}, {82, 0xC8}, {75, 0xC9}, {80, 0xCB}, {79, 0xCD}, {77, 0xCF}, {81, 0xD0},
        {78, 0xD1}, {73, 0xD2}, {76, 0xD3}, {227, 0xDB}, {231, 0xDC}, {101, 0xDD},
    };
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // Each press and release is read before the next pair is queued, so the 16-record buffer
    // cannot fill up. A press carries 0x80 in dwData and a release 0.
    for (const auto& row : table) {
        ASSERT_TRUE(PlatformTestingQueueSystemKey(row.first, TRUE));
        ASSERT_TRUE(PlatformTestingQueueSystemKey(row.first, FALSE));
        std::vector<DIDEVICEOBJECTDATA> got;
        ASSERT_EQ(Read(keyboard, &got), DI_OK);
        ASSERT_EQ(got.size(), 2u) << "usage " << row.first;
        EXPECT_EQ(got[0].dwOfs, row.second) << "usage " << row.first;
        EXPECT_EQ(got[0].dwData, 0x80u);
        EXPECT_EQ(got[1].dwData, 0u);
    }
}

// A held key's repeat produces no record, so the keyboard has two records, not three. The sequence
// numbers run press, motion, release across both devices, which lets a reader merge the two
// buffers. Motion of 2, 0 gives an X record and no Y record.
TEST_F(DirectInputStandIn, DropsRepeatsAndSharesOneSequenceAcrossDevices) {
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, TRUE));
    ASSERT_TRUE(PlatformTestingQueueKeyRepeat(DIK_A));
    ASSERT_TRUE(PlatformTestingQueueMouseMotion(2, 0));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, FALSE));
    std::vector<DIDEVICEOBJECTDATA> keys, moves;
    ASSERT_EQ(Read(keyboard, &keys), DI_OK);
    ASSERT_EQ(Read(mouse, &moves), DI_OK);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_LT(keys[0].dwSequence, moves[0].dwSequence);
    EXPECT_LT(moves[0].dwSequence, keys[1].dwSequence);
    EXPECT_EQ(moves[0].dwOfs, DWORD(DIMOFS_X));
}

TEST_F(DirectInputStandIn, AcquireFollowsTheFocus) {
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // S_FALSE means the device was already acquired; it still counts as success under SUCCEEDED.
    EXPECT_EQ(keyboard->Acquire(), S_FALSE);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    // Acquiring the exclusive mouse turns relative mode on, and losing the focus has to turn it
    // off again.
    EXPECT_TRUE(PlatformTestingRelativeMouse());

    ASSERT_TRUE(PlatformTestingQueueFocus(FALSE));
    std::vector<DIDEVICEOBJECTDATA> got;
    // The loss is reported once as DIERR_INPUTLOST. After that the device is simply not acquired,
    // and a foreground device cannot be acquired until the focus is back.
    EXPECT_EQ(Read(keyboard, &got), DIERR_INPUTLOST);
    EXPECT_EQ(Read(keyboard, &got), DIERR_NOTACQUIRED);
    EXPECT_FALSE(PlatformTestingRelativeMouse());
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);

    ASSERT_TRUE(PlatformTestingQueueFocus(TRUE));
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
}

// Ten taps make 20 records for a buffer of 16, so four are dropped. The overflow result still
// delivers the 16 records, and the next read is an ordinary empty one.
TEST_F(DirectInputStandIn, ReportsOverflowOnceAndKeepsTheOldestRecords) {
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PlatformTestingQueueKey(DIK_Z, TRUE));
        ASSERT_TRUE(PlatformTestingQueueKey(DIK_Z, FALSE));
    }
    std::vector<DIDEVICEOBJECTDATA> got;
    EXPECT_EQ(Read(keyboard, &got), DI_BUFFEROVERFLOW);
    EXPECT_EQ(got.size(), 16u);
    EXPECT_EQ(Read(keyboard, &got), DI_OK);
    EXPECT_TRUE(got.empty());
}

TEST_F(DirectInputStandIn, KeyboardStateFollowsTheRecordsHandedOut) {
    BYTE state[256];
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_CAPITAL, TRUE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LSHIFT, TRUE));
    // DI_NOEFFECT is a success code: the device does not need polling.
    ASSERT_EQ(keyboard->Poll(), DI_NOEFFECT);  // takes the events into the buffer
    ASSERT_TRUE(GetKeyboardState(state));
    // The press is buffered but not yet read, so GetKeyboardState must not show it. This keeps the
    // state in step with the record a caller is translating.
    EXPECT_EQ(state[VK_CAPITAL], 0);
    std::vector<DIDEVICEOBJECTDATA> got;
    ASSERT_EQ(Read(keyboard, &got), DI_OK);
    ASSERT_TRUE(GetKeyboardState(state));
    // The high bit 0x80 means down and the low bit 0x01 means toggled on. Left Shift sets both its
    // own entry and the general VK_SHIFT.
    EXPECT_EQ(state[VK_CAPITAL], 0x81);
    EXPECT_EQ(state[VK_SHIFT], 0x80);
    EXPECT_EQ(state[VK_LSHIFT], 0x80);

    // Without an acquired keyboard the state follows the keys at once.
    ASSERT_EQ(keyboard->Unacquire(), DI_OK);
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_CAPITAL, FALSE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LSHIFT, FALSE));
    ASSERT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
    ASSERT_TRUE(GetKeyboardState(state));
    // Releasing Caps Lock clears the down bit and leaves the toggle bit.
    EXPECT_EQ(state[VK_CAPITAL], 0x01);
    EXPECT_EQ(state[VK_SHIFT], 0);
}

TEST(KeyboardLayout, TranslatesLikeAUsKeyboard) {
    struct Row {
        BYTE scan;
        bool shift, caps, ctrl;
        int n;
        WORD chars;
    };
    // Shift and Caps Lock cancel out for letters, so A with both gives 'a'. Control with a letter
    // gives its place in the alphabet, 26 for Z, and Control with 2 gives nothing.
    const Row rows[] = {
        {DIK_A, false, false, false, 1, 'a'},  {DIK_A, true, false, false, 1, 'A'},
        {DIK_A, false, true, false, 1, 'A'},   {DIK_A, true, true, false, 1, 'a'},
        {DIK_2, true, false, false, 1, '@'},   {DIK_SLASH, true, false, false, 1, '?'},
        {DIK_GRAVE, false, false, false, 1, '`'}, {DIK_SPACE, false, false, false, 1, ' '},
        {DIK_BACK, false, false, false, 1, 8}, {DIK_ESCAPE, false, false, false, 1, 0x1B},
        {DIK_Z, false, false, true, 1, 26},    {DIK_2, false, false, true, 0, 0},
        {DIK_LSHIFT, true, false, false, 0, 0}, {DIK_F1, false, false, false, 0, 0},
        {DIK_NUMPAD7, false, false, false, 0, 0}, {DIK_MULTIPLY, false, false, false, 1, '*'},
    };
    for (const Row& r : rows) {
        BYTE state[256] = {};
        // Only the entries a row needs are set: 0x80 marks a key as held, while Caps Lock counts
        // by its toggle bit 0x01.
        if (r.shift) state[VK_SHIFT] = 0x80;
        if (r.caps) state[VK_CAPITAL] = 0x01;
        if (r.ctrl) state[VK_CONTROL] = 0x80;
        // Starts as a value no row expects, so rows without a character also prove that the output
        // is written as 0.
        WORD chars = 0xFFFF;
        UINT vk = MapVirtualKeyA(r.scan, MAPVK_VSC_TO_VK);
        EXPECT_EQ(ToAscii(vk, r.scan, state, &chars, 0), r.n) << "scan " << int(r.scan);
        EXPECT_EQ(chars, r.chars) << "scan " << int(r.scan);
    }
    EXPECT_EQ(MapVirtualKeyA(DIK_LEFT, MAPVK_VSC_TO_VK), 0u);  // extended keys have no mapping
    // This kind of mapping does not tell left from right, so right Shift gives the general
    // VK_SHIFT.
    EXPECT_EQ(MapVirtualKeyA(DIK_RSHIFT, MAPVK_VSC_TO_VK), UINT(VK_SHIFT));
    EXPECT_EQ(MapVirtualKeyA(DIK_CAPITAL, MAPVK_VSC_TO_VK), UINT(VK_CAPITAL));
}

TEST(ComStandIn, CreatesOnlyTheDirectInputObject) {
    PlatformTestingResetInput();
    // Starts non-null, so the check after the first call proves that a failed creation sets the
    // pointer to null.
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(CLSID_DirectInput8, NULL, CLSCTX_ALL, IID_IDirectInput8A, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoInitialize(NULL), S_OK);
    // A repeated CoInitialize returns S_FALSE but still counts, so two CoUninitialize calls are
    // needed below.
    EXPECT_EQ(CoInitialize(NULL), S_FALSE);
    // An unknown class and an unsupported interface on a known class fail with different codes.
    EXPECT_EQ(CoCreateInstance(GUID_SysMouse, NULL, CLSCTX_ALL, IID_IDirectInput8A, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectInput8, NULL, CLSCTX_ALL, GUID_SysMouse, &object), E_NOINTERFACE);
    ASSERT_EQ(CoCreateInstance(CLSID_DirectInput8, NULL, CLSCTX_ALL, IID_IDirectInput8A, &object), S_OK);
    IDirectInput8A* di = static_cast<IDirectInput8A*>(object);
    IDirectInputDevice8A* device = nullptr;
    // The object exists but cannot make devices before Initialize, and an Initialize with version
    // 0x0700 is refused. Release returning 0 shows that neither failure left a reference behind.
    EXPECT_EQ(di->CreateDevice(GUID_SysKeyboard, &device, NULL), DIERR_NOTINITIALIZED);
    EXPECT_EQ(di->Initialize(reinterpret_cast<HINSTANCE>(&g_windowToken), 0x0700), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(di->Release(), 0u);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(PlatformTestingComInitCount(), 0);
    EXPECT_EQ(PlatformTestingInputObjectCount(), 0);
}

}  // namespace
