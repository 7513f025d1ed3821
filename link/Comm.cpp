#include "link/Comm.h"

namespace Comm {

std::uint8_t ECUAddress = 0;

bool IsAddress11() { return ECUAddress == 0x11; }

void Initialize() { ECUAddress = 0; }

}  // namespace Comm
