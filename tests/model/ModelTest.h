#pragma once
// Shared set-up of the model's tests: fresh unit state, a chosen ECU variant, known separators.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/NumberFormat.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comm::Initialize();
        EngineParam::Initialize();
        NumberFormat::DecimalSeparator = ".";
        NumberFormat::ThousandSeparator = "";
    }

    void TearDown() override { EngineParam::Initialize(); }

    // Sets the ECU address and the norm, then builds the tables.
    static void Build(std::uint8_t address, std::uint8_t norm)
    {
        Comm::ECUAddress = address;
        EngineParam::CONorm = norm;
        EngineParam::BuildParameterTables();
    }

    // An answer of the given length, zero but for the given bytes.
    static Comm::TBuffer Answer(std::size_t length, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes = {})
    {
        Comm::TBuffer answer(length, 0);
        for (auto [position, value] : bytes)
            answer.at(position) = value;
        return answer;
    }
};
