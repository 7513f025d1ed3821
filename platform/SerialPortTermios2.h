#pragma once
// Terminal settings through termios2 (the only way to 10400 baud). Kept apart from everything
// that includes <termios.h>, whose structures clash with the kernel's.
#include "platform/SerialPort.h"

namespace SerialPort::Termios2 {

// The descriptor is a terminal device.
bool IsTerminal(int fd);
// Raw mode: no echo, translation or flow control, breaks read as 0x00, reads never block.
bool MakeRaw(int fd);
bool GetState(int fd, TState& state);
// Baud rate (any rate, through BOTHER, for input and output alike), data bits, parity, stop bits.
bool SetState(int fd, const TState& state);
bool FlushInput(int fd);
// Asks a USB-serial driver to hand over bytes at once; a refusal is ignored.
void RequestLowLatency(int fd);

}  // namespace SerialPort::Termios2
