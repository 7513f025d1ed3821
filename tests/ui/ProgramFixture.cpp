/*
 * Builds and clears away a complete running program for each UI test, inside a throwaway home
 * folder and against a simulated serial line. SetUp prepares the folder, the line, the message
 * answers and default settings, but creates no form, so a test can still call Store before Start
 * reads the settings. PlugECU and Connect then take a started program into a session by driving
 * the main form's own action and timer handler. TearDown undoes all this in dependency order,
 * whether or not the test has already closed the program.
 */
#include "tests/ui/ProgramFixture.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Zorvat.h"
#include "platform/FileReplace.h"
#include "platform/Registry.h"
#include "platform/forms/Application.h"
#include "platform/forms/Help.h"

namespace fs = std::filesystem;

void ProgramTest::SetUp()
{
    // A main window that an earlier test of this process closed has ended the application's
    // loop, and every modal loop returns at once until that loop has run again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char tmpl[] = "/tmp/zorvat-ui-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    line = std::make_unique<Sim::Line>();
    Forms::SetMessageAnswer([this](const Forms::TMessage& m) {
        messages.push_back(m);
        return answer;
    });
    Help::SetFolder(ZORVAT_HELP_DIR);
    // No start here reaches a real port, and none connects unless its test says so.
    Store({{"AutoConnect", 0}, {"PortName", std::string("COM3")}});
}

void ProgramTest::TearDown()
{
    // The forms go first, while the line they may still close and the message answer they may
    // still need exist.
    DestroyForms();
    TRegistry::SetBeforeReplaceHook(nullptr);
    FileReplace::SetOpenFunction(nullptr);
    Help::Quit();
    Forms::SetMessageAnswer(nullptr);
    // Built from references to the line and the ECU, so it goes before both.
    onLine.reset();
    ecu.reset();
    line.reset();
    fs::remove_all(home);
}

void ProgramTest::Store(const TSettings& Values)
{
    // Without this, a second Store in one test would keep values of the first that it doesn't name
    // itself.
    fs::remove(TRegistry::FileName());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Marovell", true));
    for (const auto& [name, value] : Values) {
        if (const auto* n = std::get_if<std::int32_t>(&value))
            reg.WriteInteger(name, *n);
        else
            reg.WriteString(name, std::get<std::string>(value));
    }
}

ProgramTest::TSettings ProgramTest::Stored() const
{
    TSettings values;
    // Key names are dropped, so a value name found under two keys keeps the later one. A DWORD's
    // text is read as hexadecimal after its first six characters: ffffffff comes back as -1.
    for (const auto& key : Registry::Parse(SettingsText()).Keys)
        for (const auto& v : key.Values) {
            if (v.Kind == TRegistry::TValue::String)
                values[v.Name] = v.Data;
            else if (v.Kind == TRegistry::TValue::DWord)
                values[v.Name] = static_cast<std::int32_t>(std::stoul(v.Data.substr(6), nullptr, 16));
        }
    return values;
}

std::string ProgramTest::SettingsText() const
{
    std::ifstream in(TRegistry::FileName(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProgramTest::Start()
{
    Zorvat::InitializeApplication();
    Zorvat::CreateForms();
    Zorvat::BindWaitBox();
    started = true;
}

void ProgramTest::Quit()
{
    if (Main::MainForm)
        Main::MainForm->close();
    DestroyForms();
}

void ProgramTest::DestroyForms()
{
    if (!started)
        return;
    // Cleared before the call, so TearDown after Quit finds nothing left to destroy.
    started = false;
    Zorvat::DestroyForms();
}

std::vector<std::string> ProgramTest::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& m : messages)
        texts.push_back(m.Text);
    return texts;
}

Sim::VirtualECU& ProgramTest::PlugECU(Sim::TVariant Variant)
{
    // The old attachment refers to the old ECU, which the next assignment destroys.
    onLine.reset();
    ecu = std::make_unique<Sim::VirtualECU>(Variant);
    onLine = std::make_unique<Sim::ECUOnLine>(*line, *ecu);
    return *ecu;
}

void ProgramTest::Connect()
{
    // As the user's F2 does it: the connection command, then the timer's ticks, each one
    // interval after the last, until the connection attempt has succeeded.
    Main::TMainForm* form = Form();
    ASSERT_TRUE(form->Connection->Execute()) << "Connection is disabled";
    // Twenty ticks bound the loop, so an ECU that stays silent fails the check below instead of
    // hanging the test.
    for (int tick = 0; tick < 20 && !form->FConnected; ++tick) {
        ASSERT_TRUE(form->InquireTimer->Enabled()) << "the timer stopped while connecting";
        line->Clock().Sleep(form->InquireTimer->Interval());
        // Called without a guard, so an exception from the handler fails the test directly.
        form->InquireTimerTimer(form->InquireTimer);
    }
    ASSERT_TRUE(form->FConnected) << "the ECU on the line did not answer the connection attempts";
    ASSERT_EQ(form->FNextAction, form->TesterPresent);
    ASSERT_TRUE(form->InquireTimer->Enabled());
}
