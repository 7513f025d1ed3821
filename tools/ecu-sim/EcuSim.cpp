// zorvat-ecu-sim: the virtual ECU behind a pseudo-terminal, in real time, so that the program can
// be tried without a car. It prints the port name to put in the program's options and serves
// the line until SIGINT or SIGTERM.
#include <getopt.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/VirtualECU.h"
#include "tools/ecu-sim/PtyLine.h"

namespace {

// Handlers do nothing but change these two variables; the callback given to Run acts on them in
// normal context. volatile sig_atomic_t is the type a handler may portably write.
volatile sig_atomic_t stopRequested = 0;
// A count and not a flag, so the callback can tell how many switches it still has to carry out.
volatile sig_atomic_t silenceToggles = 0;

void OnStop(int) { stopRequested = 1; }
// Reading and writing back is sound here: the handler is the sole writer, and SIGUSR1 is blocked
// while its own handler runs.
void OnToggle(int) { silenceToggles = silenceToggles + 1; }

// The longest port name the program keeps.
constexpr std::size_t PortNameLimit = 7;

// The defaults here and the ranges in ParseOptions are repeated in the usage text, so change them
// together. With no Config the ECU keeps the software identifier of its variant.
struct TOptions {
    Sim::TVariant Variant = Sim::TVariant::M154;
    std::optional<std::string> Config;
    long Delay = 5;
    bool Silent = false;
    unsigned WakeUpEchoLength = 1;
    bool Verbose = false;
};

const char* const Usage =
    "usage: zorvat-ecu-sim [options]\n"
    "  --ecu m154|j5|mp70h          the ECU: BOSCH M1.5.4 or Январь 5.х at 0x10, BOSCH MP7.0H\n"
    "                               at 0x11 (default m154)\n"
    "  --config NN                  configuration number in the software identifier, which the\n"
    "                               program maps to the emission norm: 03, 05 Евро-2; 07, 13\n"
    "                               Россия-83; 08, 16, 20, 21 Евро-3 (default 05, J5 13)\n"
    "  --delay MS                   time from a request to its answer (default 5)\n"
    "  --silent                     start silent: hear everything, answer nothing\n"
    "  --wakeup-echo-length N       bytes the adapter returns for a wake-up pulse, as the\n"
    "                               program's \"WakeUpEchoLength\" setting (default 1, 0 to 8)\n"
    "  --verbose                    log every frame the ECU sees on stderr\n"
    "SIGUSR1 switches the silence on and off; SIGINT or SIGTERM ends the simulator.\n";

// Takes a whole decimal number from low to high, both included: "5" passes, "5ms" and "" do not.
// value is written even on failure, so use it only after true.
bool ParseNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    // end == text means that no digit was found; a character left at end means that something
    // follows the number.
    return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// Returns nullopt after printing why the options are wrong.
std::optional<TOptions> ParseOptions(int argc, char** argv)
{
    // With a null third field getopt_long returns the letter in the fourth, which the switch below
    // handles. The row of zeros ends the table.
    static const option longOptions[] = {
        {"ecu", required_argument, nullptr, 'e'},
        {"config", required_argument, nullptr, 'c'},
        {"delay", required_argument, nullptr, 'd'},
        {"silent", no_argument, nullptr, 's'},
        {"wakeup-echo-length", required_argument, nullptr, 'w'},
        {"verbose", no_argument, nullptr, 'v'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    TOptions options;
    long number = 0;
    int c = 0;
    // The empty string means that there are no short options: -v is an error, --verbose is not.
    // Errors in an option end the parsing at once.
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'e':
            if (std::strcmp(optarg, "m154") == 0)
                options.Variant = Sim::TVariant::M154;
            else if (std::strcmp(optarg, "j5") == 0)
                options.Variant = Sim::TVariant::J5;
            else if (std::strcmp(optarg, "mp70h") == 0)
                options.Variant = Sim::TVariant::MP70H;
            else {
                std::fprintf(stderr, "zorvat-ecu-sim: unknown ECU \"%s\"\n", optarg);
                return std::nullopt;
            }
            break;
        case 'c':
            if (std::strlen(optarg) != 2) {
                std::fprintf(stderr, "zorvat-ecu-sim: the configuration has two characters\n");
                return std::nullopt;
            }
            // Copies the text into a string, so the options do not depend on argv.
            options.Config = optarg;
            break;
        case 'd':
            if (!ParseNumber(optarg, 0, 10000, number)) {
                std::fprintf(stderr, "zorvat-ecu-sim: the delay is 0 to 10000 ms\n");
                return std::nullopt;
            }
            options.Delay = number;
            break;
        case 's': options.Silent = true; break;
        case 'w':
            if (!ParseNumber(optarg, 0, 8, number)) {
                std::fprintf(stderr, "zorvat-ecu-sim: the wake-up echo length is 0 to 8\n");
                return std::nullopt;
            }
            // The cast cannot lose anything, as the value is already known to be 0 to 8.
            options.WakeUpEchoLength = static_cast<unsigned>(number);
            break;
        case 'v': options.Verbose = true; break;
        // Exits here because asking for help is a success, while returning nullopt would make main
        // return 2.
        case 'h': std::fputs(Usage, stdout); std::exit(0);
        // getopt_long has already named the unknown option or the missing argument on stderr; the
        // usage follows it.
        default: std::fputs(Usage, stderr); return std::nullopt;
        }
    }
    // getopt_long leaves optind at the first argument that is not an option, so a stray word is
    // reported and not ignored.
    if (optind < argc) {
        std::fprintf(stderr, "zorvat-ecu-sim: unexpected argument \"%s\"\n", argv[optind]);
        return std::nullopt;
    }
    return options;
}

const char* EcuName(Sim::TVariant variant)
{
    // There is no default, so a compiler that checks enum switches can point out a new variant.
    // The return after the switch serves values outside the enum.
    switch (variant) {
    case Sim::TVariant::M154: return "BOSCH M1.5.4";
    case Sim::TVariant::J5: return "Январь 5.х";
    case Sim::TVariant::MP70H: return "BOSCH MP7.0H";
    }
    return "";
}

const char* OutcomeName(Sim::TOutcome outcome)
{
    switch (outcome) {
    case Sim::TOutcome::Answered: return "answered";
    case Sim::TOutcome::NoAnswerWanted: return "no answer wanted";
    case Sim::TOutcome::Silenced: return "silent";
    case Sim::TOutcome::NotForMe: return "not for this ECU";
    case Sim::TOutcome::BadChecksum: return "bad checksum";
    case Sim::TOutcome::NotWokenUp: return "no wake-up before it";
    case Sim::TOutcome::NoSession: return "no session";
    }
    return "";
}

std::string Hex(const Sim::Bytes& bytes)
{
    std::string text;
    // Room for a space, two digits and the closing zero. Only the first byte goes without the
    // space: 3E and 01 become "3E 01".
    char digits[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%s%02X", text.empty() ? "" : " ", b);
        text += digits;
    }
    return text;
}

// Goes to stderr, which keeps stdout for the port settings. The colon and the answer appear
// whenever the entry has an answer, even one that was held back: "silent: 70 0A 06 01". Requests
// of up to 8 bytes (23 characters) keep the outcomes in one column.
void LogRequest(const Sim::TRequest& r)
{
    std::fprintf(stderr, "%8lld ms  %-24s %s%s%s\n", static_cast<long long>(r.Time),
                 Hex(r.Data).c_str(), OutcomeName(r.Outcome), r.Answer.empty() ? "" : ": ",
                 Hex(r.Answer).c_str());
}

std::string SoftwareId(const Sim::VirtualECU& ecu)
{
    const Sim::Bytes id = ecu.Field(Sim::TField::SoftwareVersion);
    return std::string(id.begin(), id.end());
}

}  // namespace

// Returns 2 for bad options, 1 when the line fails with an exception and 0 after a requested stop.
// The ECU is set up before the line exists, so the first request already meets the chosen delay
// and silence.
int main(int argc, char** argv)
{
    const std::optional<TOptions> options = ParseOptions(argc, argv);
    if (!options)
        return 2;

    Sim::VirtualECU ecu(options->Variant);
    if (options->Config) {
        // The identifier starts with the family of the chosen variant, so --config changes the
        // configuration and not the kind of ECU.
        const char* family = options->Variant == Sim::TVariant::M154 ? "M1"
                             : options->Variant == Sim::TVariant::J5 ? "J5"
                                                                     : "M7";
        ecu.SetSoftwareId(family, *options->Config);
    }
    ecu.SetAnswerDelay(options->Delay);
    ecu.SetSilent(options->Silent);

    // The signals wait blocked and are let through only while the line waits, so none is lost
    // between a look at the flags and the wait.
    sigset_t handled;
    sigemptyset(&handled);
    for (const int s : {SIGINT, SIGTERM, SIGUSR1})
        sigaddset(&handled, s);
    sigset_t waitMask;
    // Blocks the three signals and saves the mask from before in waitMask, which Run uses while it
    // waits. It has to come before the handlers are installed and the flags are first looked at.
    sigprocmask(SIG_BLOCK, &handled, &waitMask);
    // The word struct is needed because a function of the same name hides the type. The braces
    // zero the flags, so SA_RESTART is not set.
    struct sigaction stop{};
    stop.sa_handler = OnStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    struct sigaction toggle{};
    toggle.sa_handler = OnToggle;
    sigaction(SIGUSR1, &toggle, nullptr);

    // Covers both opening the pseudo-terminal and serving it. The line is local to the block, so
    // it is already closed down when the message is printed.
    try {
        EcuSim::PtyLine line(ecu, options->WakeUpEchoLength);
        const std::string device = line.SlaveName();
        // rfind from position 0 is a test for a prefix: "/dev/pts/3" becomes "pts/3", and a name
        // without "/dev/" stays whole.
        const std::string portName = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
        std::printf("PortName=%s\nDevice=%s\nWakeUpEchoLength=%u\n", portName.c_str(),
                    device.c_str(), options->WakeUpEchoLength);
        std::printf("ECU=%s at 0x%02X, software id \"%s\", answer delay %ld ms%s\n",
                    EcuName(options->Variant), ecu.Address(), SoftwareId(ecu).c_str(),
                    options->Delay, options->Silent ? ", silent" : "");
        // Stdout to a pipe or file is buffered in blocks, and Run does not return until the end,
        // so a reader waiting for the port name would see nothing without this.
        std::fflush(stdout);
        // "pts/100" has exactly 7 characters and passes, "pts/1000" has 8. This is a warning and
        // the simulator still serves the line.
        if (portName.size() > PortNameLimit)
            std::fprintf(stderr, "zorvat-ecu-sim: \"%s\" is longer than the %zu characters the "
                         "program keeps of a port name\n", portName.c_str(), PortNameLimit);
        if (options->Verbose)
            line.OnRequest = LogRequest;

        // Counts the switches already carried out, and the loop below catches up with the
        // handler's count. If that is two ahead, the silence flips twice and ends as it was.
        sig_atomic_t toggled = 0;
        line.Run(waitMask, [&] {
            while (toggled != silenceToggles) {
                ++toggled;
                // Flips the present state, so after --silent the first SIGUSR1 switches the
                // silence off.
                ecu.SetSilent(!ecu.Silent());
                std::fprintf(stderr, "zorvat-ecu-sim: silence %s\n", ecu.Silent() ? "on" : "off");
            }
            // False ends Run. The test comes after the toggles, so those already counted are still
            // carried out before the stop.
            return stopRequested == 0;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvat-ecu-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
