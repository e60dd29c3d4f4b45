// The Windows API as this project includes it: <windows.h>, then the macros
// that would rename this project's own names undone. The Windows headers spell
// many functions as macros choosing the A or W form (LoadImage becomes
// LoadImageA), and define near and far as nothing; a method or parameter of
// ours with such a name would be renamed in the files that see the macro and
// not in the others. The project calls the A forms by their full names, so it
// needs none of these macros.
//
// Every file of library/ and game/ that wants the Windows API includes this
// header in place of <windows.h>, before any DirectX header.
#ifndef ZARKEL_LIBRARY_WIN32_WIN32_API_H
#define ZARKEL_LIBRARY_WIN32_WIN32_API_H

#include <windows.h>  // with <mmsystem.h>, which defines PlaySound

// Names of our own methods and parameters.
#undef CreateFont
#undef DrawText
#undef LoadImage
#undef PlaySound
#undef near
#undef far
// Names a class of ours is likely to take for a method.
#undef GetCurrentTime
#undef GetMessage
#undef GetObject
#undef LoadBitmap
#undef LoadString
#undef PostMessage
#undef SendMessage
#undef Yield

#endif
