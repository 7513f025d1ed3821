/*
 * Scales an answer's first data byte to volts and formats it, with ChannelText leaving the test
 * for an empty answer to ChannelVolts.
 */
#include "model/ADCChannel.h"

#include "platform/NumberFormat.h"

namespace ADCChannel {

std::optional<double> ChannelVolts(const Comm::TBuffer& Answer)
{
    if (Answer.empty())
        return std::nullopt;
    return Answer[0] * VoltsPerStep;
}

std::string ChannelText(const Comm::TBuffer& Answer)
{
    const std::optional<double> volts = ChannelVolts(Answer);
    return volts ? NumberFormat::FormatFloat("0.000", *volts) : std::string("-");
}

}  // namespace ADCChannel
