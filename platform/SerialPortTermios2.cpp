// Only these headers: <termios.h> and <asm/termbits.h> cannot meet in one file.
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include "platform/SerialPortTermios2.h"

namespace SerialPort::Termios2 {

bool IsTerminal(int fd)
{
    termios2 tio{};
    return ioctl(fd, TCGETS2, &tio) == 0;
}

bool MakeRaw(int fd)
{
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // IGNBRK and PARMRK off: the adapter's echo of a break must read as one 0x00.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                     IXANY | INPCK | IUCLC | IMAXBEL);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cflag |= CREAD | CLOCAL;
    // Reads return at once; the time-outs are ours, on poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

bool GetState(int fd, TState& state)
{
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    state.BaudRate = tio.c_ospeed;
    switch (tio.c_cflag & CSIZE) {
    case CS5: state.ByteSize = 5; break;
    case CS6: state.ByteSize = 6; break;
    case CS7: state.ByteSize = 7; break;
    default: state.ByteSize = 8; break;
    }
    if (!(tio.c_cflag & PARENB))
        state.Parity = 0;
    else if (tio.c_cflag & CMSPAR)
        state.Parity = (tio.c_cflag & PARODD) ? 3 : 4;
    else
        state.Parity = (tio.c_cflag & PARODD) ? 1 : 2;
    state.StopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
    return true;
}

bool SetState(int fd, const TState& state)
{
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    if (state.BaudRate == 0)  // B0 would hang the line up
        return false;

    unsigned size = 0;
    switch (state.ByteSize) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return false;
    }
    unsigned parity = 0;
    switch (state.Parity) {
    case 0: break;
    case 1: parity = PARENB | PARODD; break;
    case 2: parity = PARENB; break;
    case 3: parity = PARENB | CMSPAR | PARODD; break;
    case 4: parity = PARENB | CMSPAR; break;
    default: return false;
    }
    unsigned stop = 0;
    switch (state.StopBits) {
    case 0: break;
    case 2: stop = CSTOPB; break;
    default: return false;
    }

    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | size | parity | stop;
    tio.c_ispeed = state.BaudRate;
    tio.c_ospeed = state.BaudRate;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

bool FlushInput(int fd) { return ioctl(fd, TCFLSH, TCIFLUSH) == 0; }

void RequestLowLatency(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &serial);
}

}  // namespace SerialPort::Termios2
