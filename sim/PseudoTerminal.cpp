/*
 * Opens a pseudo-terminal master, keeps the slave's path for whoever plays the port, and moves raw
 * bytes through the master. Send loops until all bytes are written or throws; Receive collects
 * until the line falls quiet.
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace Sim {

PseudoTerminal::PseudoTerminal()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        // The destructor does not run when the constructor throws, so the descriptor is closed
        // here.
        if (master_ >= 0)
            close(master_);
        throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = name;
}

PseudoTerminal::~PseudoTerminal() { close(master_); }

void PseudoTerminal::Send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes; the next round continues at done.
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("pseudo-terminal write failed");
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::uint8_t> PseudoTerminal::Receive(int waitMs)
{
    std::vector<std::uint8_t> out;
    for (;;) {
        pollfd pfd{master_, POLLIN, 0};
        // The wait starts afresh on each round, so a steady stream can hold the call longer than
        // waitMs.
        const int rc = poll(&pfd, 1, waitMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0 || !(pfd.revents & POLLIN))
            return out;
        std::uint8_t buffer[256];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return out;
        out.insert(out.end(), buffer, buffer + n);
    }
}

}  // namespace Sim
