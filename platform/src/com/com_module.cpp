// Fallback module handle for the COM stand-in's callers, used only while the
// process has no other GetModuleHandleA (the window shell provides the real
// one): any non-null token names the running program.
#include <windef.h>

static int g_moduleToken;

__attribute__((weak)) HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    return name ? nullptr : reinterpret_cast<HMODULE>(&g_moduleToken);
}
