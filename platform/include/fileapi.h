// kernel32 files: CreateFileA, ReadFile, SetFilePointer, GetFileSize.
#ifndef ZARKEL_PLATFORM_FILEAPI_H
#define ZARKEL_PLATFORM_FILEAPI_H

#include "windef.h"
#include "winerror.h"

#endif
