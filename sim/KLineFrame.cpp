/*
 * Builds K-line frames and splits received ones by one layout: format byte, target, source, an
 * optional length byte, data and checksum. Frame, LongFrame and Answer all end in Build.
 * FrameParser collects bytes until FullLength says the frame is whole and then calls Split, which
 * ParseFrame also uses on a complete buffer.
 */
#include "sim/KLineFrame.h"

namespace Sim {
namespace {

// Length of the whole frame whose first bytes are partial, or 0 while that cannot be told yet.
std::size_t FullLength(const Bytes& partial)
{
    if (partial.empty())
        return 0;
    const std::size_t n = partial[0] & 0x3F;
    // The low six bits count the data: 0x83 means 3 header bytes, 3 data bytes and the checksum, 7
    // in all.
    if (n != 0)
        return 3 + n + 1;
    if (partial.size() < 4)
        return 0;
    return 4 + partial[3] + 1;
}

TFrame Split(const Bytes& raw)
{
    // Both callers have checked the length, so the indexes below exist; a wrong checksum is
    // flagged here, not rejected.
    TFrame f;
    f.Raw = raw;
    f.Target = raw[1];
    f.Source = raw[2];
    f.LongForm = (raw[0] & 0x3F) == 0;
    const std::size_t offset = f.LongForm ? 4 : 3;
    f.Data.assign(raw.begin() + static_cast<std::ptrdiff_t>(offset), raw.end() - 1);
    f.ChecksumOk = Checksum(Bytes(raw.begin(), raw.end() - 1)) == raw.back();
    return f;
}

Bytes Build(std::uint8_t target, std::uint8_t source, const Bytes& data, bool longForm)
{
    const std::size_t n = data.size() > 255 ? 255 : data.size();
    Bytes f;
    if (longForm)
        f = {0x80, target, source, static_cast<std::uint8_t>(n)};
    else
        f = {static_cast<std::uint8_t>(0x80 + n), target, source};
    f.insert(f.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    f.push_back(Checksum(f));
    return f;
}

}  // namespace

std::uint8_t Checksum(const Bytes& bytes)
{
    unsigned sum = 0;
    for (const std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum);
}

Bytes Frame(std::uint8_t target, std::uint8_t source, const Bytes& data)
{
    return Build(target, source, data, data.size() > 63);
}

Bytes LongFrame(std::uint8_t target, std::uint8_t source, const Bytes& data)
{
    return Build(target, source, data, true);
}

Bytes Answer(std::uint8_t ecu, const Bytes& data) { return Frame(TesterAddress, ecu, data); }

std::optional<TFrame> FrameParser::Push(std::uint8_t byte)
{
    // Only the first byte is tested, because later ones may hold any value.
    if (partial_.empty() && (byte & 0xC0) != 0x80)
        return std::nullopt;
    partial_.push_back(byte);
    const std::size_t length = FullLength(partial_);
    if (length == 0 || partial_.size() < length)
        return std::nullopt;
    TFrame frame = Split(partial_);
    partial_.clear();
    return frame;
}

std::optional<TFrame> ParseFrame(const Bytes& bytes)
{
    if (bytes.size() < 4 || (bytes[0] & 0xC0) != 0x80 || FullLength(bytes) != bytes.size())
        return std::nullopt;
    return Split(bytes);
}

}  // namespace Sim
