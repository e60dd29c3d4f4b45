// COM stand-in: an initialisation counter and a class factory that knows the
// DirectInput 8 object.
#include <objbase.h>
#include <platform_testing_input.h>

#include <atomic>

#include "sdl/sdl_input.h"

namespace {
// One count for the whole process, not one per thread: CoCreateInstance checks it from whichever
// thread calls.
std::atomic<int> g_comInitCount{0};
}

HRESULT WINAPI CoInitialize(LPVOID) {
    bool forced = false;
    HRESULT hr = zk_platform::TakeForcedInputResult(PLATFORM_TESTING_CO_INITIALIZE, &forced);
    // Only a forced failure returns early. A forced success falls through, so the count still
    // rises.
    if (forced && FAILED(hr)) return hr;
    return g_comInitCount.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize(void) {
    int count = g_comInitCount.load();
    // A failed exchange reloads count, so the loop retries against the newest value and stops at
    // zero; an unmatched call cannot push the count below it.
    while (count > 0 && !g_comInitCount.compare_exchange_weak(count, count - 1)) {
    }
}

HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD, REFIID riid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    bool forced = false;
    HRESULT hr = zk_platform::TakeForcedInputResult(PLATFORM_TESTING_CO_CREATE_INSTANCE, &forced);
    if (forced && FAILED(hr)) return hr;
    // *object is already null here, so a caller sees null on each failure below.
    if (g_comInitCount.load() == 0) return CO_E_NOTINITIALIZED;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (clsid != CLSID_DirectInput8) return REGDB_E_CLASSNOTREG;
    if (riid != IID_IDirectInput8A) return E_NOINTERFACE;
    *object = zk_platform::CreateDirectInputObject();
    return S_OK;
}

int PlatformTestingComInitCount(void) { return g_comInitCount.load(); }
