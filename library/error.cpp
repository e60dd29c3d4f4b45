/*
 * Builds and throws the Error; a negative `line` selects `here`.
 */
#include "library/error.h"

namespace zk_detail {

void ThrowError(const chr* file, int here, const chr* message, int line) {
    throw Error(message, file, line >= 0 ? line : here);
}

}  // namespace zk_detail
