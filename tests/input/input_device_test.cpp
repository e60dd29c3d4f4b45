/*
 * Drives InputDevice with queued keyboard and mouse input and compares the events it hands out.
 * Tests queue input and then drain GetEvent, which polls both devices once no event is waiting.
 * Key events have type 0 for press, 1 for release, 2 for a character and 3 for two characters;
 * mouse events have 0 and 1 for buttons, 2 and 3 for X and Y motion and 4 for the wheel. Held
 * keys, asked through ButtonPressed, are checked apart from the events because they must stay
 * right even when records are lost.
 */
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing_input.h>

#include <memory>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/win32/dx9_input.h"

namespace {

// A copy of the event fields that most tests compare. The time is left out and checked in the
// sequence test alone.
struct Ev {
    int device, type, code;
};
bool operator==(const Ev& a, const Ev& b) { return a.device == b.device && a.type == b.type && a.code == b.code; }
// Used by GoogleTest when a comparison fails. Hex stays in force on a stream until changed, so dec
// is put back for whatever is printed next.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{dev " << e.device << " type " << e.type << " code 0x" << std::hex << e.code << std::dec << "}";
}

Ev Key(int type, int code) { return Ev{kInputKeyboard, type, code}; }
Ev Mouse(int type, int code) { return Ev{kInputMouse, type, code}; }

// Only the address is used, as a non-null window handle.
int g_windowToken;
HWND TestWindow() { return reinterpret_cast<HWND>(&g_windowToken); }

// Gives each test a device that is initialized and already acquired, and checks on the way out
// that its destructor gave everything back.
class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingResetInput();
        input.reset(new InputDevice(TestWindow()));
        input->Initialize(0);
        // The first poll acquires the devices; input before it is not buffered.
        EXPECT_FALSE(input->HasMoreEvent());
    }
    void TearDown() override {
        // Destroying the device comes first, because the checks below are about what its
        // destructor leaves behind.
        input.reset();
        EXPECT_EQ(PlatformTestingComInitCount(), 0);
        EXPECT_EQ(PlatformTestingInputObjectCount(), 0);
        EXPECT_FALSE(PlatformTestingRelativeMouse());
    }

    // Copies events until GetEvent returns null. The returned pointer is not freed here; it
    // belongs to the device. Reaching null costs one more poll of both devices, so anything queued
    // earlier has been seen when this returns.
    std::vector<Ev> Drain() {
        std::vector<Ev> out;
        while (InputEvent* e = input->GetEvent()) out.push_back(Ev{e->device, e->type, e->code});
        return out;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its failure recorded.
    void Tap(BYTE key) {
        ASSERT_TRUE(PlatformTestingQueueKey(key, TRUE));
        ASSERT_TRUE(PlatformTestingQueueKey(key, FALSE));
    }

    std::unique_ptr<InputDevice> input;
};

struct KeyCase {
    const char* name;
    // Scan code and whether it goes down, in the order the keys are queued.
    std::vector<std::pair<BYTE, bool>> keys;
    std::vector<Ev> expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture with WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base.
class InputDeviceKeys : public InputDeviceTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(InputDeviceKeys, TranslatesKeysIntoEventsAndCharacters) {
    // All keys are queued before the first read, so modifiers and letters arrive together and must
    // be applied record by record.
    for (auto& k : GetParam().keys) ASSERT_TRUE(PlatformTestingQueueKey(k.first, k.second));
    EXPECT_EQ(Drain(), GetParam().expected);
}

// A character comes right after the press that typed it and before the release. Shift must
// therefore be taken as it stood at that press: in ShiftGivesCapital the later Shift release does
// not turn 'A' into 'a'. Grave gives press and release but no character, though the keyboard
// layout has one for it. Keypad Enter keeps its own code 0x9C and types no carriage return.
// Control with C types 3, the letter's place in the alphabet.
INSTANTIATE_TEST_SUITE_P(
    Table, InputDeviceKeys,
    ::testing::Values(
        KeyCase{"PressRelease", {{DIK_A, true}, {DIK_A, false}}, {Key(0, 0x1E), Key(2, 'a'), Key(1, 0x1E)}},
        KeyCase{"ShiftGivesCapital",
                {{DIK_LSHIFT, true}, {DIK_A, true}, {DIK_A, false}, {DIK_LSHIFT, false}},
                {Key(0, 0x2A), Key(0, 0x1E), Key(2, 'A'), Key(1, 0x1E), Key(1, 0x2A)}},
        KeyCase{"ShiftedDigit", {{DIK_RSHIFT, true}, {DIK_1, true}}, {Key(0, 0x36), Key(0, 0x02), Key(2, '!')}},
        KeyCase{"CapsLock",
                {{DIK_CAPITAL, true}, {DIK_CAPITAL, false}, {DIK_A, true}},
                {Key(0, 0x3A), Key(1, 0x3A), Key(0, 0x1E), Key(2, 'A')}},
        KeyCase{"CapsLockAndShift",
                {{DIK_CAPITAL, true}, {DIK_CAPITAL, false}, {DIK_LSHIFT, true}, {DIK_A, true}},
                {Key(0, 0x3A), Key(1, 0x3A), Key(0, 0x2A), Key(0, 0x1E), Key(2, 'a')}},
        KeyCase{"GraveHasNoCharacter", {{DIK_GRAVE, true}, {DIK_GRAVE, false}}, {Key(0, 0x29), Key(1, 0x29)}},
        KeyCase{"ExtendedKeyHasNoCharacter", {{DIK_LEFT, true}, {DIK_LEFT, false}}, {Key(0, 0xCB), Key(1, 0xCB)}},
        KeyCase{"KeypadEnterIsNoEnter", {{DIK_NUMPADENTER, true}}, {Key(0, 0x9C)}},
        KeyCase{"EnterTypesCarriageReturn", {{DIK_RETURN, true}}, {Key(0, 0x1C), Key(2, '\r')}},
        KeyCase{"ControlLetter", {{DIK_LCONTROL, true}, {DIK_C, true}}, {Key(0, 0x1D), Key(0, 0x2E), Key(2, 3)}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Shift is pressed in one poll and the letter typed in the next, so the modifier state has to
// survive between reads. Once Shift is released ahead of the second tap, the same key types 'b'.
TEST_F(InputDeviceTest, ModifiersCarryOverBetweenPolls) {
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LSHIFT, TRUE));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x2A)}));
    Tap(DIK_B);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x30), Key(2, 'B'), Key(1, 0x30)}));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LSHIFT, FALSE));
    Tap(DIK_B);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(1, 0x2A), Key(0, 0x30), Key(2, 'b'), Key(1, 0x30)}));
}

// The lock changes on the press and stays through the release: the first tap gives 'Q', the second
// goes back to 'q'.
TEST_F(InputDeviceTest, CapsLockTogglesOncePerPress) {
    Tap(DIK_CAPITAL);
    Drain();
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_Q, TRUE));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x10), Key(2, 'Q')}));
    Tap(DIK_CAPITAL);
    Drain();
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_Q, TRUE));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x10), Key(2, 'q')}));
}

// The dead key alone gives press and release but no character. The next key then yields one event
// of type 3 that packs both characters, the first in the low byte: '^' is 0x5E and 'e' is 0x65, so
// the code is 0x655E.
TEST_F(InputDeviceTest, DeadKeyGivesTwoCharactersInOneEvent) {
    PlatformTestingSetDeadKey(DIK_LBRACKET, '^');
    Tap(DIK_LBRACKET);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x1A), Key(1, 0x1A)}));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_E, TRUE));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x12), Key(3, '^' | ('e' << 8))}));
}

// In ButtonPressed, device 0 is the keyboard and 1 the mouse. Grave is kept out of the held-key
// state just as it is kept out of characters.
TEST_F(InputDeviceTest, KeyStatesFollowPressAndRelease) {
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LEFT, TRUE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_GRAVE, TRUE));
    ASSERT_TRUE(PlatformTestingQueueMouseButton(1, TRUE));
    Drain();
    EXPECT_TRUE(input->ButtonPressed(0, DIK_LEFT));
    EXPECT_FALSE(input->ButtonPressed(0, DIK_RIGHT));
    EXPECT_FALSE(input->ButtonPressed(0, DIK_GRAVE));
    EXPECT_FALSE(input->ButtonPressed(1, 0));  // mouse buttons are not recorded
    // A code outside the range answers false, while an unknown device number throws.
    for (int code : {-1, 256, 100000}) EXPECT_FALSE(input->ButtonPressed(0, code)) << code;
    for (int code : {-1, 32}) EXPECT_FALSE(input->ButtonPressed(1, code)) << code;
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LEFT, FALSE));
    Drain();
    EXPECT_FALSE(input->ButtonPressed(0, DIK_LEFT));
}

TEST_F(InputDeviceTest, ButtonPressedRejectsUnknownDevice) {
    try {
        input->ButtonPressed(2, 0);
        FAIL() << "no error";
    } catch (const Error& e) {
        // Message, file and line are all compared, so a change to any of them in the thrown error
        // fails here.
        EXPECT_STREQ(e.Message(), "InputDevice::ButtonPressed() not support parameter");
        EXPECT_STREQ(e.File(), "library/win32/dx9_input");
        EXPECT_EQ(e.Line(), 137);
    }
}

// Records from the two devices must come out in the order they happened, not one device after the
// other. Motion of 3, -2 becomes an X event and then a Y event; motion of 0, 5 gives a Y event
// only. One wheel step is 120.
TEST_F(InputDeviceTest, MergesDevicesInTheOrderEventsHappened) {
    ASSERT_TRUE(PlatformTestingQueueMouseMotion(3, -2));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, TRUE));
    ASSERT_TRUE(PlatformTestingQueueMouseButton(3, TRUE));  // right
    ASSERT_TRUE(PlatformTestingQueueMouseWheel(1, FALSE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, FALSE));
    ASSERT_TRUE(PlatformTestingQueueMouseMotion(0, 5));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Mouse(2, 3), Mouse(3, -2), Key(0, 0x1E), Key(2, 'a'), Mouse(0, 1),
                                        Mouse(4, 120), Key(1, 0x1E), Mouse(3, 5)}));
}

TEST_F(InputDeviceTest, MapsMouseButtonsAndWheel) {
    struct Row {
        int systemButton;
        int expected;  // -1: no event
    };
    // System button 2 is the middle one and 3 the right one, while events number right as 1 and
    // middle as 2, so the two swap places. Button 5 has no event at all.
    const Row rows[] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, -1}};
    for (const Row& r : rows) {
        ASSERT_TRUE(PlatformTestingQueueMouseButton(r.systemButton, TRUE));
        ASSERT_TRUE(PlatformTestingQueueMouseButton(r.systemButton, FALSE));
        std::vector<Ev> expected;
        if (r.expected >= 0) expected = {Mouse(0, r.expected), Mouse(1, r.expected)};
        EXPECT_EQ(Drain(), expected) << "button " << r.systemButton;
    }
    // Two steps down give -2 * 120 = -240. With the flag TRUE, a step of 1 comes out as -120, so
    // the flag reverses the direction.
    ASSERT_TRUE(PlatformTestingQueueMouseWheel(-2, FALSE));
    ASSERT_TRUE(PlatformTestingQueueMouseWheel(1, TRUE));
    EXPECT_EQ(Drain(), (std::vector<Ev>{Mouse(4, -240), Mouse(4, -120)}));
}

TEST_F(InputDeviceTest, SortsInjectedRecordsBySequence) {
    Drain();  // acquires both devices
    // The arguments are device, offset, data, time and sequence. Each device's records are in
    // order, but the mouse is injected second although it holds sequence 1, so only a merge by
    // sequence gives the expected order.
    PlatformTestingInjectInputRecord(0, DIK_S, 0x80, 10, 2);
    PlatformTestingInjectInputRecord(0, DIK_S, 0, 30, 4);
    // The motion travels as an unsigned DWORD and has to come back as the signed value -7.
    PlatformTestingInjectInputRecord(1, DIMOFS_X, DWORD(-7), 5, 1);
    PlatformTestingInjectInputRecord(1, DIMOFS_BUTTON2, 0x80, 20, 3);
    std::vector<uint32> times;
    std::vector<Ev> events;
    while (InputEvent* e = input->GetEvent()) {
        times.push_back(e->time);
        events.push_back(Ev{e->device, e->type, e->code});
    }
    EXPECT_EQ(events, (std::vector<Ev>{Mouse(2, -7), Key(0, 0x1F), Key(2, 's'), Mouse(0, 2), Key(1, 0x1F)}));
    // The character repeats the time of the press that typed it, hence 10 twice.
    EXPECT_EQ(times, (std::vector<uint32>{5, 10, 10, 20, 30}));
}

TEST_F(InputDeviceTest, UnknownMouseOffsetThrows) {
    Drain();
    // The mouse format covers 16 bytes, with its four buttons at offsets 12 to 15, so 16 is the
    // first offset past it. The error comes out of the poll, here made by HasMoreEvent.
    PlatformTestingInjectInputRecord(1, 16, 0x80, 0, 1);
    try {
        input->HasMoreEvent();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "InputDevice::HasMoreEvent() unknown mouse data");
        EXPECT_STREQ(e.File(), "library/win32/dx9_input");
        EXPECT_EQ(e.Line(), 249);
    }
}

// A tap of A gives three events: press, character and release. Taking them must not read the
// devices again; only the fourth GetEvent, with nothing waiting, polls once more.
TEST_F(InputDeviceTest, DoesNotPollWhileEventsWait) {
    int before = PlatformTestingGetDeviceDataCalls();
    Tap(DIK_A);
    ASSERT_TRUE(input->HasMoreEvent());
    int calls = PlatformTestingGetDeviceDataCalls();
    EXPECT_EQ(calls, before + 2);  // one read of each device
    ASSERT_NE(input->GetEvent(), nullptr);
    ASSERT_NE(input->GetEvent(), nullptr);
    ASSERT_NE(input->GetEvent(), nullptr);
    EXPECT_EQ(PlatformTestingGetDeviceDataCalls(), calls);
    EXPECT_EQ(input->GetEvent(), nullptr);
    EXPECT_EQ(PlatformTestingGetDeviceDataCalls(), calls + 2);
}

// A failed keyboard read must not discard what the mouse delivered in the same poll.
TEST_F(InputDeviceTest, FailedDeviceLosesOnlyItsOwnRecords) {
    Drain();
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, TRUE));
    ASSERT_TRUE(PlatformTestingQueueMouseMotion(4, 0));
    PlatformTestingForceInputResult(PLATFORM_TESTING_KEYBOARD_GET_DEVICE_DATA, DIERR_INPUTLOST);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Mouse(2, 4)}));
    // The press event is gone, but the key state comes from the device.
    EXPECT_TRUE(input->ButtonPressed(0, DIK_A));
}

TEST_F(InputDeviceTest, OverflowKeepsRecordsAndReleasesLostKeys) {
    Drain();
    // Left goes down, then more than the keyboard buffer holds: Left's release
    // is lost in the overflow.
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LEFT, TRUE));
    // Left down, 150 taps and Left up make 302 records for a buffer of 256, so the last 46 are
    // lost, Left's release among them.
    for (int i = 0; i < 150; ++i) Tap(DIK_X);
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_LEFT, FALSE));
    ASSERT_TRUE(PlatformTestingQueueMouseMotion(1, 0));
    std::vector<Ev> events = Drain();
    int keyEvents = 0;
    // Characters are left out of the count because they are derived from presses and take no room
    // in the device buffer.
    for (const Ev& e : events)
        if (e.device == kInputKeyboard && e.type <= 1) ++keyEvents;
    EXPECT_EQ(keyEvents, int(InputDevice::kKeyboardBufferSize));
    EXPECT_EQ(events.back(), Mouse(2, 1));
    // No release event arrived, so this holds only if the overflow makes the held keys be read
    // afresh from the device.
    EXPECT_FALSE(input->ButtonPressed(0, DIK_LEFT));
    EXPECT_FALSE(input->ButtonPressed(0, DIK_X));
}

TEST_F(InputDeviceTest, OverflowResyncKeepsKeysStillHeld) {
    Drain();
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_SPACE, TRUE));
    // Forces the overflow result while the record itself still arrives. Reading the keys afresh
    // must not simply clear them all, since Space really is down.
    PlatformTestingForceInputResult(PLATFORM_TESTING_KEYBOARD_GET_DEVICE_DATA, DI_BUFFEROVERFLOW);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x39), Key(2, ' ')}));
    EXPECT_TRUE(input->ButtonPressed(0, DIK_SPACE));
}

// Held keys must be dropped whenever the focus goes, because releases made while another window
// has it are not delivered as events.
TEST_F(InputDeviceTest, FocusLossReleasesHeldKeys) {
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_RIGHT, TRUE));
    Drain();
    ASSERT_TRUE(input->ButtonPressed(0, DIK_RIGHT));

    // Lost and regained between two polls: the release in between is never
    // reported as an event, and the key must not stay held.
    ASSERT_TRUE(PlatformTestingQueueFocus(FALSE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_RIGHT, FALSE));
    ASSERT_TRUE(PlatformTestingQueueFocus(TRUE));
    EXPECT_EQ(Drain(), std::vector<Ev>{});
    EXPECT_FALSE(input->ButtonPressed(0, DIK_RIGHT));

    // Lost for several polls.
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_UP, TRUE));
    Drain();
    ASSERT_TRUE(input->ButtonPressed(0, DIK_UP));
    ASSERT_TRUE(PlatformTestingQueueFocus(FALSE));
    EXPECT_EQ(Drain(), std::vector<Ev>{});
    EXPECT_FALSE(input->ButtonPressed(0, DIK_UP));
    EXPECT_FALSE(PlatformTestingRelativeMouse());
    // Released while the window is not in front, so no release event may show up, neither now nor
    // after the focus returns.
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_UP, FALSE));
    EXPECT_EQ(Drain(), std::vector<Ev>{});
    ASSERT_TRUE(PlatformTestingQueueFocus(TRUE));
    EXPECT_EQ(Drain(), std::vector<Ev>{});  // acquires again
    Tap(DIK_A);
    EXPECT_EQ(Drain(), (std::vector<Ev>{Key(0, 0x1E), Key(2, 'a'), Key(1, 0x1E)}));
    EXPECT_TRUE(PlatformTestingRelativeMouse());
}

TEST_F(InputDeviceTest, ConfiguresDevicesAsAsked) {
    PlatformTestingInputDevice kbd = PlatformTestingGetInputDevice(0);
    PlatformTestingInputDevice mouse = PlatformTestingGetInputDevice(1);
    ASSERT_TRUE(kbd.exists && mouse.exists);
    EXPECT_EQ(kbd.dataFormat, 1);
    EXPECT_EQ(mouse.dataFormat, 2);
    // The keyboard is shared with other programs but asks for the Windows key to be disabled,
    // while the mouse is taken exclusively, which puts it in relative mode.
    EXPECT_EQ(kbd.cooperativeLevel, DWORD(DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY));
    EXPECT_EQ(mouse.cooperativeLevel, DWORD(DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(kbd.window, TestWindow());
    EXPECT_EQ(kbd.bufferSize, 256u);
    EXPECT_EQ(mouse.bufferSize, 1024u);
    EXPECT_EQ(PlatformTestingDirectInputVersion(), 0x0800u);
    EXPECT_TRUE(kbd.acquired);  // by the first poll
    EXPECT_TRUE(mouse.acquired);
    EXPECT_TRUE(PlatformTestingRelativeMouse());
    // Releasing early must undo the relative mode and the COM initialization at once. TearDown
    // still destroys the device afterwards, so a repeated release has to be harmless.
    input->Release();
    EXPECT_FALSE(PlatformTestingRelativeMouse());
    EXPECT_EQ(PlatformTestingComInitCount(), 0);
    input->Release();  // second release does nothing
}

// HasMoreEvent moves the records out of the device and into the event queue. Reset then empties
// the queue and the held keys, and the next poll finds nothing because those records are already
// spent.
TEST_F(InputDeviceTest, ResetForgetsQueuedEventsAndHeldKeys) {
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_DOWN, TRUE));
    ASSERT_TRUE(PlatformTestingQueueKey(DIK_A, TRUE));
    ASSERT_TRUE(input->HasMoreEvent());
    ASSERT_TRUE(input->ButtonPressed(0, DIK_DOWN));
    input->Reset();
    EXPECT_FALSE(input->ButtonPressed(0, DIK_DOWN));
    EXPECT_EQ(input->GetEvent(), nullptr);
}

// One step of Initialize that is made to fail, with the message and line of the error expected
// from it.
struct InitFailure {
    const char* name;
    PlatformTestingInputCall call;
    const char* message;
    int line;
};
void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.name; }

// Does not build on InputDeviceTest, whose SetUp needs an Initialize that succeeds.
class InputDeviceInit : public ::testing::TestWithParam<InitFailure> {};

TEST_P(InputDeviceInit, ReportsEachFailedStep) {
    PlatformTestingResetInput();
    const InitFailure& f = GetParam();
    // Set after the reset and before Initialize, so that the chosen step is the one that fails.
    PlatformTestingForceInputResult(f.call, E_FAIL);
    {
        // The inner scope destroys the half-initialized device before the counts are read.
        // Whatever the steps before the failure had created or initialized must be undone by then.
        InputDevice input(TestWindow());
        try {
            input.Initialize(0);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), f.message);
            EXPECT_STREQ(e.File(), "library/win32/dx9_input");
            EXPECT_EQ(e.Line(), f.line);
        }
    }
    EXPECT_EQ(PlatformTestingComInitCount(), 0);
    EXPECT_EQ(PlatformTestingInputObjectCount(), 0);
}

// The rows follow the steps from CoInitialize to the data formats. Keyboard and mouse share the
// same message in CreateDevice and in setting the format, so only the line, such as 49 against 54,
// tells which device failed.
INSTANTIATE_TEST_SUITE_P(
    Table, InputDeviceInit,
    ::testing::Values(
        InitFailure{"CoInitialize", PLATFORM_TESTING_CO_INITIALIZE,
                    "InputDevice::Initialize() CoInitialize() failed", 29},
        InitFailure{"CoCreateInstance", PLATFORM_TESTING_CO_CREATE_INSTANCE,
                    "InputDevice::Initialize() CoCreateInstance() failed", 35},
        InitFailure{"Initialize", PLATFORM_TESTING_DI_INITIALIZE,
                    "InputDevice::Initialize() IDirectInput8::Initialize() failed", 42},
        InitFailure{"CreateKeyboard", PLATFORM_TESTING_CREATE_KEYBOARD,
                    "InputDevice::Initialize() IDirectInput8::CreateDevice() failed", 49},
        InitFailure{"CreateMouse", PLATFORM_TESTING_CREATE_MOUSE,
                    "InputDevice::Initialize() IDirectInput8::CreateDevice() failed", 54},
        InitFailure{"KeyboardFormat", PLATFORM_TESTING_KEYBOARD_SET_DATA_FORMAT,
                    "InputDevice::Initialize() IDirectInput8::SetDeviceFormat() failed", 66},
        InitFailure{"MouseFormat", PLATFORM_TESTING_MOUSE_SET_DATA_FORMAT,
                    "InputDevice::Initialize() IDirectInput8::SetDeviceFormat() failed", 76}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

}  // namespace
