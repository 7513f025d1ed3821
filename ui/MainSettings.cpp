// The settings of the main window, read once at creation and written once at closing.
#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Registry.h"
#include "ui/Main.h"

namespace Main {
namespace {

const char* const settingsKey = "\\SOFTWARE\\Marovell";

}  // namespace

void TMainForm::LoadSettings()
{
    // Defaults first: a value that cannot be read leaves itself and the later ones at these.
    Comm::WakeUpEchoLength = 1;
    InquireTimer->SetInterval(200);
    FECUType = 0;
    EngineParam::CONorm = 0;
    Comm::NormalAdapter = true;
    FRTS = false;
    FDTR = false;
    FPortName = "COM1";
    FAutoConnect = true;
    FShowWaitBox = true;

    TRegistry reg;
    reg.SetRootKey(TRootKey::HKEY_CURRENT_USER);
    reg.OpenKey(settingsKey, true);
    if (reg.ValueExists("WindowLeft")) {
        Position = poDesigned;
        SetLeft(reg.ReadInteger("WindowLeft"));
    }
    if (reg.ValueExists("WindowTop"))
        SetTop(reg.ReadInteger("WindowTop"));
    if (reg.ValueExists("WindowHeight"))
        SetHeight(reg.ReadInteger("WindowHeight"));
    if (reg.ValueExists("WindowWidth"))
        SetWidth(reg.ReadInteger("WindowWidth"));
    if (reg.ValueExists("WindowState"))
        SetWindowState(reg.ReadInteger("WindowState") & 0xFF);
    if (reg.ValueExists("WakeUpEchoLength"))
        Comm::WakeUpEchoLength = static_cast<std::uint32_t>(reg.ReadInteger("WakeUpEchoLength"));
    if (reg.ValueExists("InquireInterval"))
        InquireTimer->SetInterval(reg.ReadInteger("InquireInterval"));
    if (reg.ValueExists("ECUType"))
        FECUType = static_cast<std::uint8_t>(reg.ReadInteger("ECUType") & 0xFF);
    if (reg.ValueExists("CONorm"))
        EngineParam::CONorm = static_cast<std::uint8_t>(reg.ReadInteger("CONorm") & 0xFF);
    if (reg.ValueExists("NormalAdapter"))
        Comm::NormalAdapter = reg.ReadBool("NormalAdapter");
    if (reg.ValueExists("RTS"))
        FRTS = reg.ReadBool("RTS");
    if (reg.ValueExists("DTR"))
        FDTR = reg.ReadBool("DTR");
    if (reg.ValueExists("PortName"))
        FPortName = FirstCharacters(reg.ReadString("PortName"), 7);
    if (reg.ValueExists("AutoConnect"))
        FAutoConnect = reg.ReadBool("AutoConnect");
    if (reg.ValueExists("ShowWaitBox"))
        FShowWaitBox = reg.ReadBool("ShowWaitBox");
}

void TMainForm::SaveSettings()
{
    TRegistry reg;
    reg.SetRootKey(TRootKey::HKEY_CURRENT_USER);
    reg.OpenKey(settingsKey, true);
    int state = WindowState();
    reg.WriteInteger("WindowState", state);
    // A minimized or maximized window keeps the last normal placement.
    if (state == wsNormal) {
        reg.WriteInteger("WindowTop", Top());
        reg.WriteInteger("WindowLeft", Left());
        reg.WriteInteger("WindowHeight", Height());
        reg.WriteInteger("WindowWidth", Width());
    }
    reg.WriteInteger("WakeUpEchoLength", static_cast<std::int32_t>(Comm::WakeUpEchoLength));
    reg.WriteInteger("InquireInterval", InquireTimer->Interval());
    reg.WriteInteger("ECUType", FECUType);
    reg.WriteInteger("CONorm", EngineParam::CONorm);
    reg.WriteBool("NormalAdapter", Comm::NormalAdapter);
    reg.WriteBool("RTS", FRTS);
    reg.WriteBool("DTR", FDTR);
    reg.WriteString("PortName", FPortName);
    reg.WriteBool("AutoConnect", FAutoConnect);
    reg.WriteBool("ShowWaitBox", FShowWaitBox);
}

}  // namespace Main
