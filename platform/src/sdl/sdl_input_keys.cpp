// Key tables of the input stand-in: SDL scancodes (positional, USB HID
// usages) to DirectInput scan codes (set 1, positional), scan codes to
// virtual keys, and the US layout's characters.
#include <SDL.h>

#include "sdl/sdl_input.h"

namespace zk_platform {

namespace {

// Each row ties one physical key in SDL's numbering to the same key in DirectInput's. Tables reads
// the rows in both directions, so adding a key here is enough for both lookups.
struct ScanPair {
    SDL_Scancode sdl;
    BYTE dik;
};

// Row order matters when two rows share a scan code: Tables keeps the first SDL scancode it meets
// for the way back. SDL_SCANCODE_NONUSHASH stands last for that reason. Both it and
// SDL_SCANCODE_BACKSLASH give DIK_BACKSLASH, but DIK_BACKSLASH leads back to
// SDL_SCANCODE_BACKSLASH.
const ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3}, {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6}, {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9}, {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS}, {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O}, {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT}, {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C}, {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD}, {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT}, {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3}, {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6}, {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9}, {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8}, {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2}, {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102}, {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR}, {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN}, {SDL_SCANCODE_APPLICATION, DIK_APPS},
    // The ISO key beside Enter sits where the US backslash is.
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
};

// Shared by two tables that must stay apart: rows in kScanVks are visible to ScanToVirtualKey and
// VirtualKeyToScan, rows in kExtendedVks only to ScanToStateKeys.
struct ScanVk {
    BYTE scan;
    BYTE vk;
};

// Scan code to virtual key (non-extended keys only, as MapVirtualKey gives
// them; keypad digits name the navigation keys they double as).
const ScanVk kScanVks[] = {
    {DIK_ESCAPE, VK_ESCAPE}, {DIK_MINUS, VK_OEM_MINUS}, {DIK_EQUALS, VK_OEM_PLUS}, {DIK_BACK, VK_BACK},
    {DIK_TAB, VK_TAB}, {DIK_LBRACKET, VK_OEM_4}, {DIK_RBRACKET, VK_OEM_6}, {DIK_RETURN, VK_RETURN},
    {DIK_LCONTROL, VK_CONTROL}, {DIK_SEMICOLON, VK_OEM_1}, {DIK_APOSTROPHE, VK_OEM_7}, {DIK_GRAVE, VK_OEM_3},
    {DIK_LSHIFT, VK_SHIFT}, {DIK_BACKSLASH, VK_OEM_5}, {DIK_COMMA, VK_OEM_COMMA}, {DIK_PERIOD, VK_OEM_PERIOD},
    {DIK_SLASH, VK_OEM_2}, {DIK_RSHIFT, VK_SHIFT}, {DIK_MULTIPLY, VK_MULTIPLY}, {DIK_LMENU, VK_MENU},
    {DIK_SPACE, VK_SPACE}, {DIK_CAPITAL, VK_CAPITAL}, {DIK_NUMLOCK, VK_NUMLOCK}, {DIK_SCROLL, VK_SCROLL},
    {DIK_NUMPAD7, VK_HOME}, {DIK_NUMPAD8, VK_UP}, {DIK_NUMPAD9, VK_PRIOR}, {DIK_SUBTRACT, VK_SUBTRACT},
    {DIK_NUMPAD4, VK_LEFT}, {DIK_NUMPAD5, VK_CLEAR}, {DIK_NUMPAD6, VK_RIGHT}, {DIK_ADD, VK_ADD},
    {DIK_NUMPAD1, VK_END}, {DIK_NUMPAD2, VK_DOWN}, {DIK_NUMPAD3, VK_NEXT}, {DIK_NUMPAD0, VK_INSERT},
    {DIK_DECIMAL, VK_DELETE}, {DIK_OEM_102, VK_OEM_102}, {DIK_F11, VK_F1 + 10}, {DIK_F12, VK_F12},
    {DIK_Q, 'Q'}, {DIK_W, 'W'}, {DIK_E, 'E'}, {DIK_R, 'R'}, {DIK_T, 'T'}, {DIK_Y, 'Y'}, {DIK_U, 'U'},
    {DIK_I, 'I'}, {DIK_O, 'O'}, {DIK_P, 'P'}, {DIK_A, 'A'}, {DIK_S, 'S'}, {DIK_D, 'D'}, {DIK_F, 'F'},
    {DIK_G, 'G'}, {DIK_H, 'H'}, {DIK_J, 'J'}, {DIK_K, 'K'}, {DIK_L, 'L'}, {DIK_Z, 'Z'}, {DIK_X, 'X'},
    {DIK_C, 'C'}, {DIK_V, 'V'}, {DIK_B, 'B'}, {DIK_N, 'N'}, {DIK_M, 'M'},
    {DIK_1, '1'}, {DIK_2, '2'}, {DIK_3, '3'}, {DIK_4, '4'}, {DIK_5, '5'}, {DIK_6, '6'}, {DIK_7, '7'},
    {DIK_8, '8'}, {DIK_9, '9'}, {DIK_0, '0'},
};

// Extended keys: no MapVirtualKey result, but they have a key state.
const ScanVk kExtendedVks[] = {
    {DIK_NUMPADENTER, VK_RETURN}, {DIK_RCONTROL, VK_CONTROL}, {DIK_DIVIDE, VK_DIVIDE},
    {DIK_SYSRQ, VK_SNAPSHOT}, {DIK_RMENU, VK_MENU}, {DIK_PAUSE, VK_PAUSE}, {DIK_HOME, VK_HOME},
    {DIK_UP, VK_UP}, {DIK_PRIOR, VK_PRIOR}, {DIK_LEFT, VK_LEFT}, {DIK_RIGHT, VK_RIGHT}, {DIK_END, VK_END},
    {DIK_DOWN, VK_DOWN}, {DIK_NEXT, VK_NEXT}, {DIK_INSERT, VK_INSERT}, {DIK_DELETE, VK_DELETE},
    {DIK_LWIN, VK_LWIN}, {DIK_RWIN, VK_RWIN}, {DIK_APPS, VK_APPS},
};

// Direct-index arrays built once from the row lists above. Every element starts at 0, and 0 means
// "no mapping" in all of them, so gaps need no separate flag.
struct Tables {
    BYTE sdlToDik[SDL_NUM_SCANCODES] = {};
    int dikToSdl[256] = {};
    BYTE scanToVk[256] = {};
    BYTE vkToScan[256] = {};
    BYTE extendedVk[256] = {};
    // The arrays are filled in dependency order: vkToScan is derived from scanToVk, so it has to
    // come after both the function keys and kScanVks have been entered.
    Tables() {
        for (const ScanPair& p : kScanPairs) {
            sdlToDik[p.sdl] = p.dik;
            // An entry already set is left alone, which is what makes the first row win for a scan
            // code listed twice.
            if (!dikToSdl[p.dik]) dikToSdl[p.dik] = p.sdl;
        }
        // F1 to F10 have consecutive scan codes and consecutive virtual keys, so a loop covers
        // them: i = 4 pairs DIK_F5 with VK_F5. F11 and F12 lie elsewhere in the scan code range
        // and have rows of their own in kScanVks.
        for (int i = 0; i < 10; ++i) scanToVk[DIK_F1 + i] = VK_F1 + i;
        for (const ScanVk& p : kScanVks) scanToVk[p.scan] = p.vk;
        // Runs downward so that the lowest scan code is written last and wins when several give
        // the same virtual key. VK_SHIFT is first set to DIK_RSHIFT (0x36), then overwritten with
        // DIK_LSHIFT (0x2A), so VirtualKeyToScan(VK_SHIFT) returns the left key.
        for (int scan = 255; scan > 0; --scan)
            if (scanToVk[scan]) vkToScan[scanToVk[scan]] = scan;
        // Kept out of scanToVk, and filled after the reverse loop, so that VK_HOME still leads
        // back to DIK_NUMPAD7 and not to the extended DIK_HOME.
        for (const ScanVk& p : kExtendedVks) extendedVk[p.scan] = p.vk;
    }
};

// Built on the first lookup, which C++ makes thread-safe for a local static, and read-only
// afterwards, so the lookups need no lock. It also spares callers any dependence on the order of
// static initialisation.
const Tables& T() {
    static const Tables tables;
    return tables;
}

}  // namespace

// The range test comes first because the argument indexes the array directly. SDL's unknown
// scancode is 0 and is turned away with the negative values.
BYTE SdlScancodeToDik(int sdlScancode) {
    if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return T().sdlToDik[sdlScancode];
}

// No range test is needed: a BYTE cannot exceed the 256 entries.
int DikToSdlScancode(BYTE dik) { return T().dikToSdl[dik]; }

// Extended keys yield 0 because they are absent from scanToVk: DIK_RCONTROL gives 0 where
// DIK_LCONTROL gives VK_CONTROL. Use ScanToStateKeys when those keys must count.
UINT ScanToVirtualKey(UINT scan) { return scan < 256 ? T().scanToVk[scan] : 0; }

// Sided keys such as VK_LSHIFT, and keys that exist only as extended ones such as VK_LWIN, return
// 0, since no row of scanToVk holds them.
UINT VirtualKeyToScan(UINT vk) { return vk < 256 ? T().vkToScan[vk] : 0; }

// Looks in scanToVk first and falls back to extendedVk; no scan code is listed in both. DIK_RMENU,
// for example, gives VK_MENU and VK_RMENU, while DIK_UP gives VK_UP and 0. Both outputs are
// written on every call and must not be null.
void ScanToStateKeys(BYTE dik, UINT* generic, UINT* sided) {
    *generic = T().scanToVk[dik] ? T().scanToVk[dik] : T().extendedVk[dik];
    switch (dik) {
        case DIK_LSHIFT: *sided = VK_LSHIFT; break;
        case DIK_RSHIFT: *sided = VK_RSHIFT; break;
        case DIK_LCONTROL: *sided = VK_LCONTROL; break;
        case DIK_RCONTROL: *sided = VK_RCONTROL; break;
        case DIK_LMENU: *sided = VK_LMENU; break;
        case DIK_RMENU: *sided = VK_RMENU; break;
        default: *sided = 0; break;
    }
}

// Virtual keys of letters and digits equal their ASCII codes, so those two groups are computed and
// the rest is looked up in kPunct.
int VirtualKeyToChar(UINT vk, bool shift, bool caps, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its control code whatever Shift and Caps Lock say: 'C' becomes
        // 3.
        if (ctrl) return int(vk - 'A' + 1);
        // Caps Lock and Shift cancel each other, so exactly one of them has to be on for a
        // capital.
        return (shift != caps) ? int(vk) : int(vk - 'A' + 'a');
    }
    // Must follow the letter case, which is the one group that yields a character while Ctrl is
    // down.
    if (ctrl) return 0;
    static const char kDigits[] = "0123456789";
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    // Caps Lock plays no part here or in the punctuation below. With Shift, '2' picks index 2 of
    // the shifted row, '@'.
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : kDigits[vk - '0'];
    struct Punct {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Punct kPunct[] = {
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_4, '[', '{'}, {VK_OEM_6, ']', '}'},
        {VK_OEM_5, '\\', '|'}, {VK_OEM_1, ';', ':'}, {VK_OEM_7, '\'', '"'}, {VK_OEM_3, '`', '~'},
        {VK_OEM_COMMA, ',', '<'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_102, '\\', '|'},
        {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 0x1B, 0x1B},
        {VK_SPACE, ' ', ' '}, {VK_MULTIPLY, '*', '*'}, {VK_SUBTRACT, '-', '-'}, {VK_ADD, '+', '+'},
    };
    for (const Punct& p : kPunct)
        if (p.vk == vk) return (unsigned char)(shift ? p.shifted : p.plain);
    // Reached by navigation and function keys. Keypad digits end here too, because
    // ScanToVirtualKey names them as navigation keys.
    return 0;
}

}  // namespace zk_platform
