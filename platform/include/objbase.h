// COM: CoInitialize, CoUninitialize, CoCreateInstance, and the IUnknown base of
// every COM-style interface of the stand-in. CoCreateInstance knows one class:
// the DirectInput 8 object (CLSID_DirectInput8 with IID_IDirectInput8A).
#ifndef ZARKEL_PLATFORM_OBJBASE_H
#define ZARKEL_PLATFORM_OBJBASE_H

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"

#ifndef ZK_PLATFORM_IUNKNOWN_DECLARED
#define ZK_PLATFORM_IUNKNOWN_DECLARED
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;  // released through Release(), never deleted directly
};
typedef IUnknown* LPUNKNOWN;
#endif

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)

// S_OK on the first call, S_FALSE when COM is already initialised; each
// successful call needs one CoUninitialize.
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize(void);
// CO_E_NOTINITIALIZED before CoInitialize, REGDB_E_CLASSNOTREG for an unknown
// class, E_NOINTERFACE for an unknown interface; *object is null on failure.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);

#endif
