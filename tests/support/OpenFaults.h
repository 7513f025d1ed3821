#pragma once
// An open(2) for FileReplace::SetOpenFunction that fails the first time with "Too many open
// files", as a passing shortage does, and opens as usual from then on (header only).
#include <cerrno>
#include <fcntl.h>

namespace OpenFaults {

inline int calls = 0;

inline int TooManyOpenFilesOnce(const char* Path, int Flags)
{
    if (++calls == 1) {
        errno = EMFILE;
        return -1;
    }
    return ::open(Path, Flags);
}

}  // namespace OpenFaults
