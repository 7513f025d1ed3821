#pragma once
// Starts the program in-process on the simulated line, with a fresh HOME and settings of its
// own, every message box answered and kept.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/forms/Messages.h"
#include "sim/SimulatedLine.h"
#include "sim/VirtualECU.h"
#include "ui/Main.h"

class ProgramTest : public ::testing::Test {
public:
    using TValue = std::variant<std::int32_t, std::string>;
    using TSettings = std::map<std::string, TValue>;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the stored settings the next start reads (the file is created afresh).
    void Store(const TSettings& Values);
    // Reads the stored settings back: DWORDs and strings by name.
    TSettings Stored() const;
    std::string SettingsText() const;
    // Title, help file, unit start values, the nine forms, the wait box bound.
    void Start();
    // The main window closes as its close button closes it; then the forms go.
    void Quit();
    void DestroyForms();

    // Puts a virtual ECU of this variant on the line (replacing one put there before).
    Sim::VirtualECU& PlugECU(Sim::TVariant Variant);
    // Establishes a diagnostic session with the ECU on the line, as a successful connection
    // leaves it: connected, TesterPresent pending, the timer running. It goes the program's
    // way (Connection, then timer ticks), so with ECU type 0 the type is detected and the
    // identification read sets the type and the norm.
    void Connect();

    Main::TMainForm* Form() const { return Main::MainForm; }
    std::vector<std::string> MessageTexts() const;

    std::unique_ptr<Sim::Line> line;
    std::unique_ptr<Sim::VirtualECU> ecu;
    std::unique_ptr<Sim::ECUOnLine> onLine;
    std::vector<Forms::TMessage> messages;
    int answer = Forms::idOK;
    std::string home;
    bool started = false;
};
