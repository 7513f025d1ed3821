#pragma once
// The program's exception: a fixed message and nothing else. Port failures raise it directly;
// the export's and the settings store's errors derive from it.
#include <stdexcept>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
