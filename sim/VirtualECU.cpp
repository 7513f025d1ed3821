/*
 * Plays an ECU at address 0x10 or 0x11 whose identification, records, trouble codes and controls
 * are kept in memory. Receive logs each frame and ignores it if it is misaddressed, damaged, or
 * sent without the needed wake-up pulse or session. Otherwise Refused or Service chooses the
 * answer data, and Answer and Garbled turn it into the frame to send. A session needs a pulse,
 * then 81, then requests that come before the time-out. The setters change the same bytes that the
 * services read. ECUOnLine connects all this to a simulated line.
 */
#include "sim/VirtualECU.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Utf8.h"

namespace Sim {
namespace {

// Negative response codes (ISO 14230-3).
constexpr std::uint8_t NotSupported = 0x11;
constexpr std::uint8_t InvalidFormat = 0x12;
constexpr std::uint8_t ConditionsNotCorrect = 0x22;
constexpr std::uint8_t OutOfRange = 0x31;

constexpr std::uint8_t Negative = 0x7F;
// Serves as a map key for faults that apply to every service; it lies outside 0 to 255, so it
// cannot collide with a service identifier.
constexpr int AllServices = -1;
// The most codes one answer to 18 carries: 1 + 1 + 3 * 84 = 254 data bytes.
constexpr std::size_t MaxCodes = 84;

// ISO 14230-2 default timing: P2min 25 ms (0.5 ms steps), P2max 50 ms (25 ms steps), P3min 55 ms
// (0.5 ms steps), P3max 5000 ms (250 ms steps), P4min 5 ms (0.5 ms steps).
constexpr std::array<std::uint8_t, 5> DefaultTiming = {0x32, 0x02, 0x6E, 0x14, 0x0A};
// Limits (83 00): the least P2min, the most P2max, the least P3min, the most P3max, the least
// P4min.
constexpr std::array<std::uint8_t, 5> TimingLimits = {0x00, 0xF0, 0x00, 0xFF, 0x00};
constexpr std::size_t P3max = 3;
constexpr Millis P3maxStep = 250;

Bytes Refusal(std::uint8_t sid, std::uint8_t code) { return {Negative, sid, code}; }

// Sets bit 6 of the service identifier, repeats the next echoed bytes of the request and appends
// more: request 21 01 with echoed 1 gives 61 01 and then the record. The request must hold at
// least echoed + 1 bytes, which the callers check first.
Bytes Positive(const Bytes& request, std::size_t echoed, const Bytes& more = {})
{
    Bytes answer{static_cast<std::uint8_t>(request[0] | 0x40)};
    answer.insert(answer.end(), request.begin() + 1,
                  request.begin() + static_cast<std::ptrdiff_t>(echoed + 1));
    answer.insert(answer.end(), more.begin(), more.end());
    return answer;
}

Bytes Padded(std::string_view utf8, std::size_t width)
{
    // The width counts converted single-byte characters, not UTF-8 bytes; a longer text is cut, a
    // shorter one filled with spaces.
    Bytes text = ECUText(utf8);
    text.resize(width, ' ');
    return text;
}

// Writes bytes at an index of target, which grows to hold them.
void SetBytes(Bytes& target, std::size_t offset, const Bytes& bytes)
{
    // A gap is filled with zeros: two bytes written at offset 5 of a 3-byte target make it 7 bytes
    // long, with 0 at indexes 3 and 4.
    if (target.size() < offset + bytes.size())
        target.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The byte at an index of target, which grows to hold it.
std::uint8_t& At(Bytes& target, std::size_t index)
{
    // The reference returned below holds only until the target grows again.
    if (target.size() <= index)
        target.resize(index + 1, 0);
    return target[index];
}

std::uint8_t Bcd(unsigned value)
{
    // Keeps the last two decimal digits: 25 gives 0x25, and 2003 gives 0x03.
    return static_cast<std::uint8_t>((value / 10 % 10) * 16 + value % 10);
}

bool StartsWith(const Bytes& bytes, const Bytes& start)
{
    // The size is compared first because std::equal reads as many bytes as start has.
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

// Where a field lies: in the answer to 1A 80 (Record 0) or in the record of a 21 local id;
// Offset counts from R[1].
struct TPlace {
    std::uint8_t Record;
    std::size_t Offset;
    std::size_t Width;
};

std::optional<TPlace> PlaceOf(bool at11, TField field)
{
    // The Record 0 fields lie end to end, and the last one fixes the block's size: 55 + 4 = 59
    // bytes at 0x11, 87 + 8 = 95 at 0x10. The constructor fills exactly these sizes, so a changed
    // width moves every later offset and the size there too.
    if (at11) {
        switch (field) {
        case TField::EngineType: return TPlace{0, 0, 17};
        case TField::SoftwareVersion: return TPlace{0, 17, 12};
        case TField::ECUSerialNumber: return TPlace{0, 29, 10};
        case TField::SoftwareSerialNumber: return TPlace{0, 39, 10};
        case TField::ECUKind: return TPlace{0, 49, 6};
        case TField::ProgrammingDate: return TPlace{0, 55, 4};
        default: return std::nullopt;
        }
    }
    switch (field) {
    case TField::VIN: return TPlace{0, 0, 19};
    case TField::CatalogueNumber: return TPlace{0, 19, 16};
    case TField::SerialNumber: return TPlace{0, 35, 10};
    case TField::SoftwareSerialNumber: return TPlace{0, 45, 10};
    case TField::EngineType: return TPlace{0, 55, 15};
    case TField::SparePartsCode: return TPlace{0, 70, 7};
    case TField::ProgrammingDate: return TPlace{0, 77, 10};
    case TField::SoftwareVersion: return TPlace{0, 87, 8};
    case TField::BodyNumber: return TPlace{0xA1, 0, 7};
    case TField::EngineNumber: return TPlace{0xA2, 0, 7};
    case TField::ProductionDate: return TPlace{0xA3, 0, 10};
    default: return std::nullopt;
    }
}

// The field each 3B local identifier writes (address 0x10).
std::optional<TField> WrittenField(std::uint8_t localId)
{
    // Each field returned here must also have a place in the 0x10 layout, because WriteLocalData
    // uses PlaceOf's result without testing it.
    switch (localId) {
    case 0x90: return TField::VIN;
    case 0x98: return TField::SparePartsCode;
    case 0xA1: return TField::BodyNumber;
    case 0xA2: return TField::EngineNumber;
    case 0xA3: return TField::ProductionDate;
    default: return std::nullopt;
    }
}

// Live data at 0x10 from R[1] on: options, engine stopped, no current faults, 90 °C, 12.6 V,
// 850 rpm wanted at idle; M1.5.4 as Евро-2 (air/fuel ratio 14.7, oxygen sensor 0.45 V, ROM
// checksum 1A2Bh in W[33]), Январь 5.х as Россия-83 (CO correction 0, checksum in W[31]); the
// fuel per distance is unavailable (FFFF) at a standstill.
Bytes LiveData10(TVariant variant)
{
    Bytes r(34, 0);
    // R counts from 1 because position 0 of the answer is the local identifier that Positive
    // echoes; R(34) is therefore the last of the 34 bytes.
    auto R = [&r](std::size_t i) -> std::uint8_t& { return r[i - 1]; };
    R(1) = 0x0B;  // oxygen sensor, canister, knock sensor
    R(2) = 0x12;  // throttle zero adaptation, speed sensor
    R(3) = 0x01;  // engine stopped
    R(9) = 130;
    R(14) = 30;
    R(15) = 30;
    R(16) = 0x80;
    R(17) = 20;
    R(19) = 148;
    R(20) = 85;
    if (variant == TVariant::J5) {
        R(29) = R(30) = 0xFF;
        // The checksum goes low byte first: 2B, then 1A.
        R(31) = 0x2B;
        R(32) = 0x1A;
    } else {
        R(10) = 0x80;
        R(21) = 0x5C;
        R(31) = R(32) = 0xFF;
        R(33) = 0x2B;
        R(34) = 0x1A;
    }
    return r;
}

// Live data at 0x11 from R[1] on, engine stopped: 90 °C, 12.6 V, ignition 10°, 30 idle steps,
// 850 rpm wanted, oxygen sensors about 450 mV, corrections neutral, unlocked.
Bytes LiveData11()
{
    // R[33] stays 0, and its bit 0 is the one Locked tests at this address, so the ECU starts
    // unlocked.
    Bytes r(87, 0);
    auto R = [&r](std::size_t i) -> std::uint8_t& { return r[i - 1]; };
    R(8) = 0x33;
    R(10) = 134;
    R(11) = 184;
    R(12) = 131;
    R(19) = 30;
    R(21) = R(22) = 128;
    R(23) = 85;
    R(24) = 40;
    R(26) = 0x65;
    R(27) = R(29) = 128;
    R(34) = 0x65;
    R(44) = 97;
    R(45) = 184;
    R(46) = R(48) = 128;
    R(59) = R(60) = R(61) = R(62) = 131;
    R(65) = 0x40;
    R(73) = 0x80;
    R(77) = R(78) = R(79) = 128;
    R(86) = 128;
    R(87) = 60;
    return r;
}

}  // namespace

std::uint8_t AddressOf(TVariant variant) { return variant == TVariant::MP70H ? 0x11 : 0x10; }

Bytes ECUText(std::string_view utf8)
{
    Bytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        // The loop has no step of its own: it ends only because NextCodePoint moves i forward,
        // which it must also do when it returns false.
        const bool ok = Utf8::NextCodePoint(utf8, i, cp);
        // ASCII passes unchanged. U+0410 to U+043F become 80 to AF, and U+0440 to U+044F become E0
        // to EF, so the two halves of the alphabet are not adjacent: U+0412 gives 82, U+0442 gives
        // E2. Whatever else comes, a failed decoding included, becomes one question mark.
        if (ok && cp < 0x80)
            out.push_back(static_cast<std::uint8_t>(cp));
        else if (ok && cp >= 0x0410 && cp <= 0x043F)
            out.push_back(static_cast<std::uint8_t>(0x80 + (cp - 0x0410)));
        else if (ok && cp >= 0x0440 && cp <= 0x044F)
            out.push_back(static_cast<std::uint8_t>(0xE0 + (cp - 0x0440)));
        else if (ok && cp == 0x0401)
            out.push_back(0xF0);
        else if (ok && cp == 0x0451)
            out.push_back(0xF1);
        else
            out.push_back('?');
    }
    return out;
}

std::vector<TTimedByte> TReply::Timed() const
{
    // An empty Frame gives an empty sequence, which is how silence reaches the line.
    std::vector<TTimedByte> timed;
    timed.reserve(Frame.size());
    for (std::size_t i = 0; i < Frame.size(); ++i)
        timed.push_back({i == 0 ? Delay : Gap, Frame[i]});
    return timed;
}

VirtualECU::VirtualECU(TVariant variant) : variant_(variant), address_(AddressOf(variant))
{
    timing_ = DefaultTiming;
    if (address_ == 0x11) {
        // The block is filled before the SetText calls, since assign replaces all of it and would
        // wipe their texts.
        identification_.assign(59, ' ');
        records_[0x01] = LiveData11();
        SetText(TField::EngineType, "ВАЗ-21124 1,6 16V");
        SetSoftwareId("M7", "05");
        SetText(TField::ECUSerialNumber, "0000054321");
        SetText(TField::SoftwareSerialNumber, "1037360000");
        SetText(TField::ECUKind, "MP7.0H");
        const std::uint8_t channels[][2] = {{0x00, 0xA0}, {0x01, 0x80}, {0x02, 0x4D}, {0x03, 0x33},
                                            {0x04, 0x1A}, {0x05, 0x17}, {0x06, 0x22}, {0x07, 0x10},
                                            {0x0D, 0x80}};
        for (const auto& c : channels)
            adcPage_[c[0]] = c[1];
    } else {
        const bool j5 = variant == TVariant::J5;
        identification_.assign(95, ' ');
        records_[0x01] = LiveData10(variant);
        records_[0x03] = {0x1A, 0x4D, 0x33, 0xA1, 0x17, 0x1A, 0x00, 0x00, 0x00, 0x00};
        // Bit 5 of this one byte is the lock flag that Locked reads at 0x10.
        records_[0xA0] = {0x00};
        records_[0xA1] = records_[0xA2] = Bytes(7, ' ');
        records_[0xA3] = Bytes(10, ' ');
        SetText(TField::VIN, "XTA21110050000001");
        SetText(TField::CatalogueNumber, j5 ? "2111-1411020-60" : "2111-1411020-22");
        SetText(TField::SerialNumber, "0000012345");
        SetText(TField::SoftwareSerialNumber, "1037351234");
        SetText(TField::EngineType, "ВАЗ-2111 1,5л");
        SetText(TField::SparePartsCode, "1411020");
        SetSoftwareId(j5 ? "J5" : "M1", j5 ? "13" : "05");
        SetText(TField::BodyNumber, "0123456");
        SetText(TField::EngineNumber, "7654321");
        SetText(TField::ProductionDate, "25.12.2003");
    }
    // This one call serves both addresses, which store the date differently: four BCD bytes at
    // 0x11, ten characters of text at 0x10.
    SetProgrammingDate(25, 12, 2003);
    // Until the list changes, a read with 18 returns 2 + 2 * 3 = 8 data bytes.
    codes_ = {{0x0102, 0xE0, 0x03, 20, 0x00, 0x00, 2}, {0x0117, 0xA0, 0x00, 0, 0x02, 0x05, 1}};
}

// ---- The transport's side

void VirtualECU::WakeUp(Millis end)
{
    (void)end;
    woken_ = true;
}

TReply VirtualECU::Receive(const TFrame& frame, Millis end)
{
    // The entry is made first and filled through the reference, so ignored frames are logged too,
    // with the reason in Outcome. Nothing may append to log_ while the reference is in use.
    TRequest& entry = log_.emplace_back();
    entry.Time = end;
    entry.Target = frame.Target;
    entry.Source = frame.Source;
    entry.Data = frame.Data;
    entry.ChecksumOk = frame.ChecksumOk;
    entry.WokenUp = woken_;
    const bool woken = woken_;
    // Even a frame for another address or with a bad checksum uses the pulse up.
    woken_ = false;  // the pulse arms the next frame only

    // The address is judged before the checksum, so a damaged frame for someone else is logged as
    // NotForMe.
    if (frame.Target != address_ || frame.Source != TesterAddress || frame.Data.empty()) {
        entry.Outcome = TOutcome::NotForMe;
        return {};
    }
    if (!frame.ChecksumOk) {
        entry.Outcome = TOutcome::BadChecksum;
        return {};
    }
    // Expiry is noticed only when a valid frame arrives. With the default timing a pause of
    // exactly 5000 ms keeps the session and 5001 ms ends it.
    if (started_ && sessionTimeout_ && end - lastActivity_ > SessionTimeout())
        started_ = false;
    const std::uint8_t sid = frame.Data[0];
    // 81 needs a fresh pulse even while a session is running.
    if (sid == 0x81 && !woken) {
        entry.Outcome = TOutcome::NotWokenUp;
        return {};
    }
    if (sid != 0x81 && !started_) {
        entry.Outcome = TOutcome::NoSession;
        return {};
    }

    bool endsSession = false;
    // A configured refusal comes before everything else: Service does not run, so nothing changes
    // in the ECU, and an answer set by SetAnswer is not used.
    std::optional<Bytes> answer = Refused(frame.Data);
    if (!answer) {
        // Service runs even when a set answer then replaces its result, so its effects, such as
        // starting a session or clearing codes, still take place. A set answer also fills in where
        // Service wants none, as after 3E 02.
        answer = Service(frame.Data, endsSession);
        if (const auto it = answers_.find(frame.Data); it != answers_.end())
            answer = it->second;
    }
    // A request counts as activity even when it is refused or gets no answer.
    lastActivity_ = end;
    if (!answer) {
        entry.Outcome = TOutcome::NoAnswerWanted;
    } else {
        entry.Answer = *answer;
        // Silence holds back only the sending; the log still shows the answer, and the request's
        // effects remain.
        entry.Outcome = silent_ ? TOutcome::Silenced : TOutcome::Answered;
    }
    // The session ends only after the answer has been chosen, so 82 and 11 still get their
    // positive reply and the next request finds no session.
    if (endsSession)
        started_ = false;
    if (entry.Outcome != TOutcome::Answered)
        return {};

    TReply reply;
    // Garbling touches only the frame that is sent; the log entry keeps the data as chosen.
    reply.Frame = Garbled(Answer(address_, *answer), GarbleFor(sid));
    reply.Delay = delay_;
    reply.Gap = gap_;
    // The session time-out runs from the end of the answer's last byte. With end 1000, delay 25,
    // gap 5 and a frame of 7 bytes that is 1000 + 25 + 6 * 5 = 1055.
    lastActivity_ = end + delay_ + gap_ * static_cast<Millis>(reply.Frame.size() - 1);
    return reply;
}

std::optional<Bytes> VirtualECU::Refused(const Bytes& request) const
{
    const std::uint8_t sid = request[0];
    // Prefixes are tried in the order they were added and the first match wins, so a short one
    // added early hides a longer one added later. After them the code for this service is looked
    // up, then the code for all services.
    for (const auto& [start, code] : refused_)
        if (StartsWith(request, start))
            return Refusal(sid, code);
    if (const auto it = negative_.find(sid); it != negative_.end())
        return Refusal(sid, it->second);
    if (const auto it = negative_.find(AllServices); it != negative_.end())
        return Refusal(sid, it->second);
    return std::nullopt;
}

std::optional<Bytes> VirtualECU::Service(const Bytes& request, bool& endsSession)
{
    const bool at11 = address_ == 0x11;
    // A service the address does not have breaks out to the common NotSupported refusal at the
    // end: 23, 31 and 17 are served only at 0x11, 3B only at 0x10.
    switch (request[0]) {
    case 0x81: return StartCommunication();
    case 0x82:
        if (request.size() != 1)
            return Refusal(0x82, InvalidFormat);
        endsSession = true;
        return Bytes{0xC2};
    case 0x83: return TimingParameters(request);
    case 0x3E: {
        bool answer = true;
        Bytes data = TesterPresent(request, answer);
        // An empty optional, unlike empty data, tells Receive to send nothing at all.
        return answer ? std::optional<Bytes>(data) : std::nullopt;
    }
    case 0x1A: return ReadIdentification(request);
    case 0x21: return ReadLocalData(request);
    case 0x23:
        if (at11)
            return ReadMemory(request);
        break;
    case 0x3B:
        if (!at11)
            return WriteLocalData(request);
        break;
    case 0x30: return IOControl(request);
    case 0x31:
        if (at11)
            return StartRoutine(request);
        break;
    case 0x11: return Reset(request, endsSession);
    case 0x18: return ReadCodes(request);
    case 0x14: return ClearCodes(request);
    case 0x17:
        if (at11)
            return CodeStatus(request);
        break;
    default: break;
    }
    return Refusal(request[0], NotSupported);
}

Bytes VirtualECU::StartCommunication()
{
    started_ = true;
    // Values set with 83 03 in an earlier session are forgotten, and the session time-out goes
    // back to its default with them.
    timing_ = DefaultTiming;
    return {0xC1, 0xEF, 0x8F};
}

Bytes VirtualECU::TimingParameters(const Bytes& request)
{
    // Option 00 reads the limits, 02 the current values, 01 restores the defaults and 03 sets five
    // new bytes. A request with another option or length falls through to InvalidFormat.
    if (request.size() == 2 && request[1] == 0x00)
        return Positive(request, 1, Bytes(TimingLimits.begin(), TimingLimits.end()));
    if (request.size() == 2 && request[1] == 0x02)
        return Positive(request, 1, Bytes(timing_.begin(), timing_.end()));
    if (request.size() == 2 && request[1] == 0x01) {
        timing_ = DefaultTiming;
        return Positive(request, 1);
    }
    if (request.size() == 7 && request[1] == 0x03) {
        // The limits bound P2min, P3min, P4min from below, P2max and P3max from above.
        for (std::size_t i = 0; i < 5; ++i) {
            // Indexes 1 and 3 are bounded from above, the others from below. A P2max of F0 passes
            // and F1 is refused; a lower limit of 0 or an upper limit of FF refuses nothing.
            const bool upper = i == 1 || i == P3max;
            if (upper ? request[2 + i] > TimingLimits[i] : request[2 + i] < TimingLimits[i])
                return Refusal(0x83, OutOfRange);
        }
        // P3max passes its upper limit at 0, but it would make the session time-out 0 ms, and any
        // pause would then end the session.
        if (request[2 + P3max] == 0)
            return Refusal(0x83, OutOfRange);
        // Copying waits until all five bytes have passed, so a refused request leaves the timing
        // as it was.
        std::copy(request.begin() + 2, request.end(), timing_.begin());
        return Positive(request, 1);
    }
    return Refusal(0x83, InvalidFormat);
}

Bytes VirtualECU::TesterPresent(const Bytes& request, bool& answer)
{
    // 3E and 3E 01 get an answer, 3E 02 gets none; Receive counts each of them as activity, so
    // each keeps the session alive.
    if (request.size() == 1 || (request.size() == 2 && request[1] == 0x01))
        return {0x7E};
    if (request.size() == 2 && request[1] == 0x02) {
        answer = false;
        return {};
    }
    return Refusal(0x3E, InvalidFormat);
}

Bytes VirtualECU::ReadIdentification(const Bytes& request)
{
    if (request.size() != 2 || request[1] != 0x80)
        return Refusal(0x1A, InvalidFormat);
    // At 0x10 the initial block makes 2 + 95 = 97 data bytes, which Frame sends in the long form;
    // the 2 + 59 = 61 at 0x11 still fit the short one.
    return Positive(request, 1, identification_);
}

Bytes VirtualECU::ReadLocalData(const Bytes& request)
{
    if (request.size() != 2)
        return Refusal(0x21, InvalidFormat);
    // find is used because operator[] would create a record for any identifier the tester asks
    // about.
    const auto it = records_.find(request[1]);
    if (it == records_.end())
        return Refusal(0x21, OutOfRange);
    return Positive(request, 1, it->second);
}

Bytes VirtualECU::ReadMemory(const Bytes& request)
{
    if (request.size() != 5)
        return Refusal(0x23, InvalidFormat);
    const std::size_t first = request[3];
    const std::size_t size = request[4];
    // Only addresses 40 00 xx exist here. The sum is taken in size_t, so first F0 with size 20
    // gives 110 (hex) and does not wrap round to 10. At most 254 bytes are read, because 63 in
    // front of them makes 255, the most a frame can carry.
    if (request[1] != 0x40 || request[2] != 0x00 || size == 0 || first + size > adcPage_.size() ||
        size > 254)
        return Refusal(0x23, OutOfRange);
    // The address is not echoed in this answer, so Positive does not fit.
    Bytes answer{0x63};
    answer.insert(answer.end(), adcPage_.begin() + static_cast<std::ptrdiff_t>(first),
                  adcPage_.begin() + static_cast<std::ptrdiff_t>(first + size));
    return answer;
}

Bytes VirtualECU::WriteLocalData(const Bytes& request)
{
    if (request.size() < 2)
        return Refusal(0x3B, InvalidFormat);
    const auto field = WrittenField(request[1]);
    if (!field)
        return Refusal(0x3B, OutOfRange);
    // False selects the 0x10 layout; Service calls this method only at that address.
    const TPlace place = *PlaceOf(false, *field);
    // The width must match exactly: a VIN takes 2 + 19 = 21 bytes, so a shorter text has to arrive
    // already padded.
    if (request.size() != 2 + place.Width)
        return Refusal(0x3B, InvalidFormat);
    SetBytes(FieldTarget(place.Record), place.Offset, Bytes(request.begin() + 2, request.end()));
    return Positive(request, 1);
}

Bytes VirtualECU::IOControl(const Bytes& request)
{
    if (request.size() < 3)
        return Refusal(0x30, InvalidFormat);
    const bool at11 = address_ == 0x11;
    const std::uint8_t id = request[1];
    const std::uint8_t parameter = request[2];
    const Bytes values(request.begin() + 3, request.end());

    // The control parameters each local identifier takes, and the one that takes a value byte.
    Bytes accepted;
    // Stays empty for identifier 0x31, whose parameters take no value byte.
    std::optional<std::uint8_t> withValue;
    if (!at11 && ((id >= 1 && id <= 6) || (id >= 9 && id <= 13))) {
        accepted = {0x00, 0x01, 0x06};
        withValue = 0x06;
    } else if ((!at11 && (id == 0x41 || id == 0x42)) || (at11 && id == 0x70)) {
        accepted = {0x00, 0x01, 0x04, 0x07};
        withValue = 0x07;
    } else if (!at11 && id == 0x61) {
        accepted = {0x00, 0x01, 0x08};
        withValue = 0x08;
    } else if (at11 && id == 0x31) {
        accepted = {0x00, 0x01, 0x06};
    } else {
        return Refusal(0x30, OutOfRange);
    }
    // An empty withValue equals no parameter. At 0x10, 30 01 06 64 carries the one value byte that
    // 06 needs and passes; 30 01 06 without it is refused, and so is 30 01 00 64 with one too
    // many.
    if (std::find(accepted.begin(), accepted.end(), parameter) == accepted.end() ||
        values.size() != (withValue == parameter ? 1u : 0u))
        return Refusal(0x30, InvalidFormat);
    // The lock is tested last, so a malformed request gets InvalidFormat even from a locked ECU.
    // It also stops the parameters that only report or give back control.
    if (Locked())
        return Refusal(0x30, ConditionsNotCorrect);

    const Bytes* held = Controlled(id);
    // This is a copy because held points into controls_, whose entry may be erased or replaced
    // below. An identifier that is not under control reports 00.
    const Bytes state = held ? *held : Bytes{0x00};
    // Only the ECU at 0x11 gets here with 0x31, since at 0x10 that identifier was refused above.
    if (id == 0x31) {
        if (parameter == 0x06) {
            idleTestRunning_ = true;
            // Starting the test again makes the reports begin at the first entry of Current.
            idleReports_ = 0;
            return Positive(request, 2);
        }
        if (parameter == 0x00) {
            idleTestRunning_ = false;
            return Positive(request, 2);
        }
        const std::vector<std::uint8_t>& current = IdleRegulatorTest.Current;
        // Each report takes the next entry and then stays on the last one: with Current 40, 35, 30
        // the reports give 40, 35, 30, 30. An empty list reports 0.
        const std::uint8_t position =
            current.empty() ? 0 : current[std::min(idleReports_, current.size() - 1)];
        ++idleReports_;
        return Positive(request, 2, {IdleRegulatorTest.Desired, position});
    }
    switch (parameter) {
    case 0x00:
        // After this Controlled returns null for the identifier. A long-term adjustment already
        // copied into the live record stays there.
        controls_.erase(id);
        return Positive(request, 2);
    case 0x01: return Positive(request, 2, state);
    case 0x04:
        // Unlike 00, this keeps the identifier under control, with the value 0.
        controls_[id] = {0x00};
        return Positive(request, 2, controls_[id]);
    default:  // 06, 07, 08: the value under control
        // values holds exactly one byte here, because each parameter that reaches this branch is
        // the withValue of its identifier.
        controls_[id] = values;
        if (parameter == 0x08)
            At(Record(0x01), 9) = values[0];  // a long-term adjustment stays: it is the live R[10]
        return Positive(request, 2, values);
    }
}

Bytes VirtualECU::StartRoutine(const Bytes& request)
{
    if (request.size() < 3)
        return Refusal(0x31, InvalidFormat);
    if (request[1] != 0x10)
        return Refusal(0x31, OutOfRange);
    if (Locked())
        return Refusal(0x31, ConditionsNotCorrect);
    // The third byte must be present, but its value is neither tested nor echoed: 31 10 01 gets 71
    // 10.
    return Positive(request, 1);
}

Bytes VirtualECU::Reset(const Bytes& request, bool& endsSession)
{
    const bool known = request.size() == 2 &&
                       (request[1] == 0x01 || (request[1] == 0x90 && address_ == 0x11));
    if (!known)
        return Refusal(0x11, InvalidFormat);
    endsSession = true;
    // Controls and the idle test are dropped, while records, trouble codes and identification
    // survive the reset.
    controls_.clear();
    idleTestRunning_ = false;
    return Positive(request, 1);
}

Bytes VirtualECU::ReadCodes(const Bytes& request)
{
    if (request.size() != 4 || request[1] != 0x00)
        return Refusal(0x18, InvalidFormat);
    if (request[2] != 0xFF || request[3] != 0x00)
        return Refusal(0x18, OutOfRange);
    // The count fits its byte and the answer fits a frame because SetTroubleCodes admits no more
    // than MaxCodes entries.
    Bytes answer{0x58, static_cast<std::uint8_t>(codes_.size())};
    for (const TTroubleCode& c : codes_) {
        // The high byte goes first: code 0x0117 becomes 01 17, followed by its status.
        answer.push_back(static_cast<std::uint8_t>(c.Code >> 8));
        answer.push_back(static_cast<std::uint8_t>(c.Code & 0xFF));
        answer.push_back(c.Status);
    }
    return answer;
}

Bytes VirtualECU::ClearCodes(const Bytes& request)
{
    if (request.size() != 3)
        return Refusal(0x14, InvalidFormat);
    if (request[1] != 0xFF || request[2] != 0x00)
        return Refusal(0x14, OutOfRange);
    codes_.clear();
    return Positive(request, 2);
}

Bytes VirtualECU::CodeStatus(const Bytes& request)
{
    if (request.size() != 3)
        return Refusal(0x17, InvalidFormat);
    const std::uint16_t code = static_cast<std::uint16_t>(request[1] << 8 | request[2]);
    // If the list holds a code twice, the first entry answers.
    for (const TTroubleCode& c : codes_)
        if (c.Code == code)
            return {0x57, 0x01, request[1], request[2], c.Status, 0x00,
                    c.LampCountdown, c.ActiveTime, c.LampOffCycles, c.EraseCycles, c.Occurrences};
    // An unknown code is not refused: the answer is positive, with 00 in place of the 01 that
    // announces an entry.
    return {0x57, 0x00};
}

bool VirtualECU::Locked() const
{
    if (address_ == 0x11) {
        const Bytes& live = records_.at(0x01);
        // Index 32 is R[33]. A live record that has been made shorter than that counts as
        // unlocked.
        return live.size() >= 33 && (live[32] & 0x01);
    }
    const Bytes& lock = records_.at(0xA0);
    return !lock.empty() && (lock[0] & 0x20);
}

TGarble VirtualECU::GarbleFor(std::uint8_t sid) const
{
    // An entry for the service itself goes before the one for all services.
    if (const auto it = garble_.find(sid); it != garble_.end())
        return it->second;
    if (const auto it = garble_.find(AllServices); it != garble_.end())
        return it->second;
    return TGarble::None;
}

Bytes VirtualECU::Garbled(Bytes frame, TGarble kind) const
{
    switch (kind) {
    case TGarble::None: return frame;
    // With bits 7 and 6 both set, 0x83 becomes 0xC3, which FrameParser would not accept as the
    // start of a frame.
    case TGarble::Format: frame[0] |= 0xC0; break;
    case TGarble::Target: frame[1] = 0xF0; break;
    case TGarble::Source: frame[2] = address_ == 0x10 ? 0x11 : 0x10; break;
    case TGarble::Checksum:
        // The cast lets FF wrap to 00, which still differs from the right sum.
        frame.back() = static_cast<std::uint8_t>(frame.back() + 1);
        // Returns at once, because the line after the switch would put the right checksum back.
        return frame;
    }
    // The other kinds get a matching checksum, so the receiver sees only the fault that was asked
    // for.
    frame.back() = Checksum(Bytes(frame.begin(), frame.end() - 1));
    return frame;
}

// ---- State

const Bytes* VirtualECU::Controlled(std::uint8_t localId) const
{
    // The pointer returned leads into controls_ and holds only until that entry is erased.
    const auto it = controls_.find(localId);
    return it == controls_.end() ? nullptr : &it->second;
}

// The default byte 0x14 is 20 steps of 250 ms, or 5000 ms.
Millis VirtualECU::SessionTimeout() const { return timing_[P3max] * P3maxStep; }

// ---- Content

void VirtualECU::SetText(TField field, std::string_view utf8)
{
    const auto place = PlaceOf(address_ == 0x11, field);
    // The date at 0x11 has a place but is four BCD bytes, not text, so it is refused here and set
    // through SetProgrammingDate.
    if (!place || (address_ == 0x11 && field == TField::ProgrammingDate))
        throw std::invalid_argument("virtual ECU: no such text field at this address");
    SetBytes(FieldTarget(place->Record), place->Offset, Padded(utf8, place->Width));
}

Bytes VirtualECU::Field(TField field) const
{
    const auto place = PlaceOf(address_ == 0x11, field);
    if (!place)
        throw std::invalid_argument("virtual ECU: no such field at this address");
    const Bytes& source = place->Record == 0 ? identification_ : records_.at(place->Record);
    // Both ends are clamped to the stored size, so a block that has been made shorter gives a
    // shorter or empty field and nothing is read past its end.
    const std::size_t first = std::min(place->Offset, source.size());
    const std::size_t last = std::min(place->Offset + place->Width, source.size());
    return Bytes(source.begin() + static_cast<std::ptrdiff_t>(first),
                 source.begin() + static_cast<std::ptrdiff_t>(last));
}

Bytes& VirtualECU::FieldTarget(std::uint8_t record)
{
    // operator[] creates a missing record, where Record would throw.
    return record == 0 ? identification_ : records_[record];
}

void VirtualECU::SetSoftwareId(std::string_view family, std::string_view config,
                               std::string_view third)
{
    // Family J5, config 13 and third 24 give "J5.13.24" at 0x10, exactly the 8 bytes of the field.
    // At 0x11, M7, 05 and 24 give "M7 - 05 - 24", exactly its 12 bytes; anything longer is cut by
    // Padded.
    const std::string separator = address_ == 0x11 ? " - " : ".";
    const std::string text = std::string(family) + separator + std::string(config) + separator +
                             std::string(third);
    SetText(TField::SoftwareVersion, text);
}

void VirtualECU::SetProgrammingDate(unsigned day, unsigned month, unsigned year)
{
    if (address_ == 0x11) {
        // Position 56 is offset 55, where PlaceOf puts the date; 25.12.2003 is stored as 20 03 12
        // 25.
        SetIdentificationBytes(56, {Bcd(year / 100), Bcd(year), Bcd(month), Bcd(day)});
        return;
    }
    // Day and month are always two digits, so 5 becomes 05, and a four-digit year makes the text
    // fill the field's 10 bytes.
    const std::string text = std::string{char('0' + day / 10 % 10), char('0' + day % 10), '.',
                                         char('0' + month / 10 % 10), char('0' + month % 10), '.'} +
                             std::to_string(year % 10000);
    SetText(TField::ProgrammingDate, text);
}

void VirtualECU::SetIdentificationBytes(std::size_t position, const Bytes& bytes)
{
    if (position == 0)
        throw std::invalid_argument("virtual ECU: R[0] is the echoed option");
    // Positions count as in the answer, so position 1 is index 0 of the stored block.
    SetBytes(identification_, position - 1, bytes);
}

Bytes& VirtualECU::Record(std::uint8_t localId)
{
    // Throwing on an unknown identifier keeps a mistyped one from silently adding a record that 21
    // would then serve.
    const auto it = records_.find(localId);
    if (it == records_.end())
        throw std::invalid_argument("virtual ECU: no such local identifier at this address");
    return it->second;
}

void VirtualECU::SetRecordBytes(std::uint8_t localId, std::size_t position, const Bytes& bytes)
{
    if (position == 0)
        throw std::invalid_argument("virtual ECU: R[0] is the echoed local identifier");
    SetBytes(Record(localId), position - 1, bytes);
}

void VirtualECU::SetOptionBytes(std::uint8_t first, std::uint8_t second)
{
    if (address_ == 0x11)
        throw std::invalid_argument("virtual ECU: no option bytes at 0x11");
    SetRecordBytes(0x01, 1, {first, second});
}

void VirtualECU::SetEngineRunning(bool running)
{
    Bytes& live = Record(0x01);
    if (address_ == 0x11) {
        // The two speeds use different steps: 20 * 40 and 80 * 10 both make 800 rpm.
        At(live, 15) = running ? 20 : 0;  // R[16]: 800 rpm
        At(live, 19) = running ? 80 : 0;  // R[20]: 800 rpm at idle
        return;
    }
    std::uint8_t& flags = At(live, 2);  // R[3] bit 0: engine stopped
    // The flag means stopped, so running clears it; the other bits of the byte are kept.
    flags = static_cast<std::uint8_t>(running ? flags & ~0x01 : flags | 0x01);
    At(live, 11) = running ? 20 : 0;  // R[12]
    At(live, 12) = running ? 80 : 0;  // R[13]
}

void VirtualECU::SetLocked(bool locked)
{
    // These are the same byte and bit that Locked reads for each address, so the two methods must
    // change together.
    std::uint8_t& flags = address_ == 0x11 ? At(Record(0x01), 32) : At(Record(0xA0), 0);
    const std::uint8_t bit = address_ == 0x11 ? 0x01 : 0x20;
    flags = static_cast<std::uint8_t>(locked ? flags | bit : flags & ~bit);
}

void VirtualECU::SetADCChannel(std::uint8_t channel, std::uint8_t raw) { adcPage_[channel] = raw; }

void VirtualECU::SetTroubleCodes(std::vector<TTroubleCode> codes)
{
    // The test comes before the move, so the old list stays in place when this throws.
    if (codes.size() > MaxCodes)
        throw std::length_error("virtual ECU: more trouble codes than one answer holds");
    codes_ = std::move(codes);
}

void VirtualECU::SetAnswer(const Bytes& request, const Bytes& answerData)
{
    // The whole request is the key, and only an exact match gets this answer; a second call for
    // the same request replaces the first.
    answers_[request] = answerData;
}

// ---- Switches

void VirtualECU::SetGarble(TGarble kind, std::optional<std::uint8_t> sid)
{
    const int key = sid ? *sid : AllServices;
    // None removes the entry, so a service set to None still gets the garbling chosen for all
    // services, if there is one.
    if (kind == TGarble::None)
        garble_.erase(key);
    else
        garble_[key] = kind;
}

void VirtualECU::SetNegative(std::uint8_t code, std::optional<std::uint8_t> sid)
{
    // No code removes an entry again; ClearFaults does that.
    negative_[sid ? *sid : AllServices] = code;
}

void VirtualECU::Refuse(const Bytes& requestStart, std::uint8_t code)
{
    // An empty start would match every request in StartsWith.
    if (requestStart.empty())
        throw std::invalid_argument("virtual ECU: refuse what?");
    refused_.emplace_back(requestStart, code);
}

void VirtualECU::ClearFaults()
{
    // Only the four fault tables are emptied; the session, the contents and the silent switch stay
    // as they are.
    garble_.clear();
    negative_.clear();
    refused_.clear();
    answers_.clear();
}

void VirtualECU::Traffic(Millis at, const Bytes& bytes, Millis gap)
{
    std::vector<TTimedByte> timed;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        timed.push_back({i == 0 ? 0 : gap, bytes[i]});
    // Without a sink the bytes wait in traffic_ with their start time, so traffic can be prepared
    // before the ECU is put on a line.
    if (sink_)
        sink_(at, timed);
    else
        traffic_.emplace_back(at, std::move(timed));
}

void VirtualECU::SetTrafficSink(TTrafficSink sink)
{
    // An empty sink detaches the line, and later traffic is stored again.
    sink_ = std::move(sink);
    if (!sink_)
        return;
    for (const auto& [at, bytes] : traffic_)
        sink_(at, bytes);
    // Cleared so that the next sink does not get the same bytes twice.
    traffic_.clear();
}

std::vector<Bytes> VirtualECU::Requests() const
{
    std::vector<Bytes> heard;
    for (const TRequest& r : log_)
        if (r.Outcome != TOutcome::NotForMe && r.Outcome != TOutcome::BadChecksum)
            heard.push_back(r.Data);
    return heard;
}

// ---- On the simulated line

ECUOnLine::ECUOnLine(Line& line, VirtualECU& ecu) : line_(line), ecu_(ecu)
{
    // The line now holds a pointer to this object and the sink captures it, so the destructor must
    // undo both; line and ECU have to outlive this object.
    line_.SetPeer(this);
    ecu_.SetTrafficSink([this](Millis at, const std::vector<TTimedByte>& bytes) {
        line_.DeliverTimed(at, bytes);
    });
}

ECUOnLine::~ECUOnLine()
{
    ecu_.SetTrafficSink(nullptr);
    line_.SetPeer(nullptr);
}

void ECUOnLine::FrameWritten(Line& line, const TFrame& frame, Millis end)
{
    // Receive returns an empty reply when the ECU stays silent, and nothing is then scheduled. The
    // reply's delay counts from the end of the request.
    line.DeliverTimed(end, ecu_.Receive(frame, end).Timed());
}

void ECUOnLine::WakeUp(Line& line, Millis end)
{
    (void)line;
    ecu_.WakeUp(end);
}

}  // namespace Sim
