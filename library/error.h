// The one exception type of the library and the game.
//
// Every throw site names its source file by the fixed name the error box shows
// (`resource_manager`, `library/win32/win32_game`, ...): each .cpp that throws
// defines `static const chr kErrorFile[] = "...";` and throws with ZK_THROW:
//   ZK_THROW(message)        line = __LINE__
//   ZK_THROW(message, 151)   line = 151, where the shown line is fixed
#ifndef ZARKEL_LIBRARY_ERROR_H
#define ZARKEL_LIBRARY_ERROR_H

#include "library/text.h"

class Throwable {
public:
    Throwable(const chr* message, const chr* file, int line) : message(message), file(file), line(line) {}

    const chr* Message() const { return message.Text(); }
    const chr* File() const { return file.Text(); }
    int Line() const { return line; }

private:
    String message;
    String file;
    int32 line;
};

class Error : public Throwable {
public:
    Error(const chr* message, const chr* file, int line) : Throwable(message, file, line) {}
};

namespace zk_detail {
[[noreturn]] void ThrowError(const chr* file, int here, const chr* message, int line = -1);
}

#define ZK_THROW(...) ::zk_detail::ThrowError(kErrorFile, __LINE__, __VA_ARGS__)

#endif
