// The settings as the program reads them at start and writes them at closing.
#include <QApplication>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/FileReplace.h"
#include "platform/Registry.h"
#include "platform/forms/Application.h"
#include "platform/forms/Help.h"
#include "tests/support/OpenFaults.h"
#include "tests/ui/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

using SettingsTest = ProgramTest;
using TSettings = ProgramTest::TSettings;

TEST_F(SettingsTest, FirstRunWritesAllFifteenValuesWithTheirTypes)
{
    fs::remove_all(home + "/.config");
    Start();
    // The key was created, empty.
    EXPECT_EQ(SettingsText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n\n");
    EXPECT_EQ(Form()->FPortName, "COM1");
    EXPECT_TRUE(Form()->FAutoConnect);
    EXPECT_TRUE(Form()->FShowWaitBox);
    EXPECT_TRUE(Comm::NormalAdapter);
    EXPECT_EQ(Form()->Position, Main::TMainForm::poScreenCenter);
    Form()->show();
    QPoint placed = Form()->pos();
    Quit();
    EXPECT_EQ(Stored(), (TSettings{{"WindowState", 0},
                                   {"WindowTop", placed.y()},
                                   {"WindowLeft", placed.x()},
                                   {"WindowHeight", 366},
                                   {"WindowWidth", 558},
                                   {"WakeUpEchoLength", 1},
                                   {"InquireInterval", 300},
                                   {"ECUType", 0},
                                   {"CONorm", 0},
                                   {"NormalAdapter", 1},
                                   {"RTS", 0},
                                   {"DTR", 0},
                                   {"PortName", std::string("COM1")},
                                   {"AutoConnect", 1},
                                   {"ShowWaitBox", 1}}));
    // In the order of saving, each with its type.
    std::string text = SettingsText();
    const char* order[] = {"WindowState", "WindowTop", "WindowLeft", "WindowHeight", "WindowWidth",
                           "WakeUpEchoLength", "InquireInterval", "ECUType", "CONorm", "NormalAdapter",
                           "RTS", "DTR", "PortName", "AutoConnect", "ShowWaitBox"};
    std::size_t at = 0;
    for (const char* name : order) {
        std::size_t next = text.find(std::string("\"") + name + "\"=", at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }
    EXPECT_NE(text.find("\"PortName\"=\"COM1\""), std::string::npos);
    EXPECT_NE(text.find("\"InquireInterval\"=dword:0000012c"), std::string::npos);
}

TEST_F(SettingsTest, StoredValuesReachTheirPlaces)
{
    Store({{"WakeUpEchoLength", 3}, {"InquireInterval", 250}, {"ECUType", 2}, {"CONorm", 3}, {"NormalAdapter", 0},
           {"RTS", 1}, {"DTR", 1}, {"PortName", std::string("COM2")}, {"AutoConnect", 0}, {"ShowWaitBox", 0}});
    Start();
    EXPECT_EQ(Comm::WakeUpEchoLength, 3u);
    EXPECT_EQ(Form()->InquireTimer->Interval(), 250);
    EXPECT_EQ(Form()->FECUType, 2);
    EXPECT_EQ(EngineParam::CONorm, 3);
    EXPECT_FALSE(Comm::NormalAdapter);
    EXPECT_TRUE(Form()->FRTS);
    EXPECT_TRUE(Form()->FDTR);
    EXPECT_EQ(Form()->FPortName, "COM2");
    EXPECT_EQ(line->OpenName(), "COM2");
    EXPECT_FALSE(Form()->FAutoConnect);
    EXPECT_FALSE(Form()->FShowWaitBox);
    // The tables follow the stored type and norm: address 0x11, Euro-3.
    EXPECT_EQ(EngineParam::Params.size(), 69u);
}

TEST_F(SettingsTest, LowBitsOfTypesAndAnyNonZeroBoolean)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", 258}, {"CONorm", 0x201}, {"RTS", 5},
           {"ShowWaitBox", -1}});
    Start();
    EXPECT_EQ(Form()->FECUType, 2);
    EXPECT_EQ(Comm::ECUAddress, 0x11);
    EXPECT_EQ(EngineParam::CONorm, 1);
    EXPECT_TRUE(Form()->FRTS);
    EXPECT_TRUE(line->RTS());
    EXPECT_TRUE(Form()->FShowWaitBox);
}

TEST_F(SettingsTest, PortNameKeepsSevenCharacters)
{
    struct Case {
        std::string stored, loaded;
    } cases[] = {{"COM12345", "COM1234"}, {"COM1", "COM1"}, {"ttyUSB01", "ttyUSB0"}, {"ПортПорт", "ПортПор"}, {"", ""}};
    for (const auto& c : cases) {
        Store({{"AutoConnect", 0}, {"PortName", c.stored}});
        Start();
        EXPECT_EQ(Form()->FPortName, c.loaded);
        DestroyForms();
        messages.clear();
    }
}

TEST_F(SettingsTest, WrongTypeIsShownAndTheStartCarriesOn)
{
    Store({{"AutoConnect", 0}, {"WakeUpEchoLength", 4}, {"InquireInterval", 400}, {"ECUType", std::string("2")},
           {"CONorm", 2}, {"PortName", std::string("COM4")}, {"ShowWaitBox", 0}});
    Start();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid data type for 'ECUType'"}));
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
    // The failing one takes its default; the others, before and after it, are in force.
    EXPECT_EQ(Form()->FECUType, 0);
    EXPECT_EQ(Comm::WakeUpEchoLength, 4u);
    EXPECT_EQ(Form()->InquireTimer->Interval(), 400);
    EXPECT_EQ(EngineParam::CONorm, 2);
    EXPECT_EQ(Form()->FPortName, "COM4");
    EXPECT_FALSE(Form()->FAutoConnect);
    EXPECT_FALSE(Form()->FShowWaitBox);
    // The remaining creation steps ran.
    EXPECT_EQ(Comm::ECUAddress, 0x10);
    EXPECT_TRUE(Forms::Application->HasIdleHandler());
    EXPECT_EQ(Form()->FNextAction, Form()->StartCommunication);
    EXPECT_EQ(Form()->FPort, line->Handle());
}

TEST_F(SettingsTest, ValuesThatCannotBeReadCostNoOtherAtTheClose)
{
    std::ofstream(TRegistry::FileName(), std::ios::binary)
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Marovell]\n"
           "\"WindowLeft\"=\"left\"\n\"WindowTop\"=dword:00000033\n"
           "\"WakeUpEchoLength\"=\"one\"\n\"InquireInterval\"=dword:000001c2\n\"ECUType\"=dword:xyz\n"
           "\"PortName\"=\"COM2\"\n\"AutoConnect\"=dword:00000000\n";
    Start();
    // One message, a line for each value, in the order of reading.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Invalid data type for 'WindowLeft'\n"
                                                        "Invalid data type for 'WakeUpEchoLength'\n"
                                                        "Failed to get data for 'ECUType'"}));
    // A placement that cannot be read is not applied.
    EXPECT_EQ(Form()->Position, Main::TMainForm::poScreenCenter);
    EXPECT_EQ(Form()->y(), 0x33);
    EXPECT_EQ(Comm::WakeUpEchoLength, 1u);
    EXPECT_EQ(Form()->FPortName, "COM2");
    Quit();
    EXPECT_EQ(messages.size(), 1u);
    TSettings stored = Stored();
    EXPECT_EQ(stored["PortName"], TValue(std::string("COM2")));
    EXPECT_EQ(stored["AutoConnect"], TValue(0));
    EXPECT_EQ(stored["InquireInterval"], TValue(450));
    EXPECT_EQ(stored["WakeUpEchoLength"], TValue(1));
    EXPECT_EQ(stored["ECUType"], TValue(0));
}

TEST_F(SettingsTest, UnreadableFileIsKeptAndShownOnce)
{
    std::string noise;
    for (int i = 0; i < 300; ++i)
        noise += static_cast<char>((i * 97 + 13) % 256);
    const std::string file = TRegistry::FileName();
    std::ofstream(file, std::ios::binary) << noise;
    std::ofstream(file + ".bad", std::ios::binary) << "an earlier copy";
    Start();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Невозможно прочитать файл настроек " + file + ". Он сохранён как "
                                                        + file + ".bad.1. Используются значения по умолчанию."}));
    EXPECT_EQ(messages[0].Icon, Forms::TMsgIcon::Error);
    EXPECT_EQ(Form()->FPortName, "COM1");
    Quit();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Stored().size(), 15u);
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read(file + ".bad.1"), noise);
    EXPECT_EQ(read(file + ".bad"), "an earlier copy");
}

TEST_F(SettingsTest, WhatIsNoRegularFileStaysAndNoSaveReplacesIt)
{
    const std::string file = TRegistry::FileName();
    fs::remove(file);
    fs::create_directories(file + "/inside");
    Start();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Файл настроек " + file
                                                        + " не является обычным файлом. Используются значения по умолчанию."}));
    EXPECT_EQ(Form()->FPortName, "COM1");
    EXPECT_TRUE(Form()->FAutoConnect);
    Form()->show();
    Quit();
    EXPECT_EQ(MessageTexts().back(), "Failed to set data for 'WindowState'");
    EXPECT_TRUE(fs::is_directory(file + "/inside"));
    EXPECT_FALSE(fs::exists(file + ".bad"));
}

// A file that failed to open for a passing reason keeps the user's values: it is left as it is,
// and the close does not save the defaults over it, though it could read it by then.
TEST_F(SettingsTest, FileThatFailedToOpenIsNotSavedOver)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"InquireInterval", 600}});
    const std::string before = SettingsText();
    const std::string file = TRegistry::FileName();
    OpenFaults::calls = 0;
    FileReplace::SetOpenFunction(OpenFaults::TooManyOpenFilesOnce);
    Start();
    FileReplace::SetOpenFunction(nullptr);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Невозможно прочитать файл настроек " + file + ": "
                                                        + std::strerror(EMFILE) + ". Используются значения по умолчанию."}));
    EXPECT_EQ(Form()->FPortName, "COM1");
    Form()->show();
    Quit();
    EXPECT_EQ(MessageTexts().back(), "Failed to set data for 'WindowState'");
    EXPECT_EQ(SettingsText(), before);
    EXPECT_FALSE(fs::exists(file + ".bad"));
}

TEST_F(SettingsTest, MaximizedCloseKeepsTheLastNormalPlacement)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"WindowLeft", 40}, {"WindowTop", 30},
           {"WindowWidth", 500}, {"WindowHeight", 320}, {"WindowState", 0}});
    Start();
    EXPECT_EQ(Form()->Position, Main::TMainForm::poDesigned);
    EXPECT_EQ(Form()->pos(), QPoint(40, 30));
    EXPECT_EQ(Form()->size(), QSize(500, 320));
    Form()->SetWindowState(Main::wsMaximized);
    Form()->show();
    Quit();
    TSettings stored = Stored();
    EXPECT_EQ(stored["WindowState"], TValue(2));
    EXPECT_EQ(stored["WindowLeft"], TValue(40));
    EXPECT_EQ(stored["WindowTop"], TValue(30));
    EXPECT_EQ(stored["WindowWidth"], TValue(500));
    EXPECT_EQ(stored["WindowHeight"], TValue(320));
    // The next start applies that placement and maximizes.
    Start();
    EXPECT_EQ(Form()->WindowState(), Main::wsMaximized);
    EXPECT_EQ(Form()->Position, Main::TMainForm::poDesigned);
}

TEST_F(SettingsTest, TopAloneKeepsTheWindowCentred)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"WindowTop", 77}, {"WindowState", 9}});
    Start();
    EXPECT_EQ(Form()->Position, Main::TMainForm::poScreenCenter);
    EXPECT_EQ(Form()->y(), 77);
    // A state the program never writes counts as normal.
    EXPECT_EQ(Form()->WindowState(), Main::wsNormal);
}

TEST_F(SettingsTest, ZeroIntervalBecomesOneMillisecond)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", 2}, {"InquireInterval", 0}});
    Start();
    EXPECT_EQ(Form()->InquireTimer->Interval(), 1);
}

TEST_F(SettingsTest, ClosingReplacesTheFileOnce)
{
    Start();
    const std::string before = SettingsText();
    std::vector<std::string> replaced;
    TRegistry::SetBeforeReplaceHook([&] { replaced.push_back(SettingsText()); });
    Form()->show();
    Quit();
    // Until the one replacement the old file stands whole, never a mix of old and new values.
    EXPECT_EQ(replaced, std::vector<std::string>{before});
    EXPECT_EQ(Stored().size(), 15u);
}

TEST_F(SettingsTest, FailedSaveIsShownAndTheWindowClosesAllTheSame)
{
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}, {"ECUType", 1}});
    std::string before = SettingsText();
    Start();
    Form()->show();
    Help::Contents();
    TRegistry::SetBeforeReplaceHook([] { throw std::runtime_error("disk full"); });
    Form()->close();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Failed to set data for 'WindowState'"}));
    EXPECT_FALSE(Form()->isVisible());
    EXPECT_FALSE(Help::Viewer()->isVisible());
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(SettingsTest, UnwritableSettingsFolderStillLetsTheProgramRunAndQuit)
{
    fs::remove_all(home + "/.config");
    std::ofstream(home + "/.config") << "a file, not a folder";
    Start();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Form()->FPortName, "COM1");
    Form()->show();
    Form()->close();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Failed to set data for 'WindowState'"}));
    EXPECT_FALSE(Form()->isVisible());
}

}  // namespace
