#pragma once
// A pseudo-terminal: the program (or the code under test) opens SlaveName() as its port, the
// ECU simulator or a real-time test of the POSIX port plays the adapter's side on the master.
#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

class PseudoTerminal {
public:
    // Throws std::runtime_error when the system has no pseudo-terminal to give.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The slave's path, "/dev/pts/N".
    const std::string& SlaveName() const { return slave_; }
    int Master() const { return master_; }

    // Puts bytes on the line towards the port.
    void Send(const std::vector<std::uint8_t>& bytes);
    // What the port has written, waiting up to waitMs for the first byte and for each next one.
    std::vector<std::uint8_t> Receive(int waitMs);

private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace Sim
