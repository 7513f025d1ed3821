// One ADC channel's answer at address 0x11: its raw byte as a voltage.
#include "ModelTest.h"
#include "model/ADCChannel.h"

namespace {

class ADCChannelTest : public ModelTest {};

TEST_F(ADCChannelTest, RawByteTimesTheFactorInThreeDecimals)
{
    struct Case {
        Comm::TBuffer answer;
        const char* text;
    } cases[] = {
        {{0x00}, "0.000"},
        // 0.01953, not 5/256, which would give 0.313.
        {{16}, "0.312"},
        {{128}, "2.500"},
        {{255}, "4.980"},
        {{128, 0x11, 0x22}, "2.500"},
        {{}, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ADCChannel::ChannelText(c.answer), c.text) << c.answer.size();
    EXPECT_EQ(ADCChannel::ChannelVolts({16}), 16 * 0.01953);
    EXPECT_EQ(ADCChannel::ChannelVolts({}), std::nullopt);
    NumberFormat::DecimalSeparator = ",";
    EXPECT_EQ(ADCChannel::ChannelText({128}), "2,500");
}

}  // namespace
