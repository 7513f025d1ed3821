// The settings of the main window, read once at creation and written once at closing.
#include <cstring>
#include <functional>
#include <string>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Registry.h"
#include "ui/Main.h"

namespace Main {
namespace {

const char* const settingsKey = "\\SOFTWARE\\Marovell";
const char* const unreadableFile = "Невозможно прочитать файл настроек. Используются значения по умолчанию";

}  // namespace

void TMainForm::LoadSettings()
{
    // Defaults first: a value that cannot be read keeps its default.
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
    std::string failures;
    if (reg.FileError() != 0)
        failures = "Невозможно прочитать файл настроек " + TRegistry::FileName() + ": " + std::strerror(reg.FileError())
                   + ". Используются значения по умолчанию";
    else if (reg.FileUnreadable())
        failures = unreadableFile;
    // Each value on its own: one that cannot be read must not cost the others theirs, which the
    // close would then write over the user's own.
    auto read = [&](const char* name, const std::function<void()>& apply) {
        if (!reg.ValueExists(name))
            return;
        try {
            apply();
        } catch (const ERegistryException& e) {
            failures += (failures.empty() ? "" : "\n") + std::string(e.what());
        }
    };
    read("WindowLeft", [&] {
        int left = reg.ReadInteger("WindowLeft");
        Position = poDesigned;
        SetLeft(left);
    });
    read("WindowTop", [&] { SetTop(reg.ReadInteger("WindowTop")); });
    read("WindowHeight", [&] { SetHeight(reg.ReadInteger("WindowHeight")); });
    read("WindowWidth", [&] { SetWidth(reg.ReadInteger("WindowWidth")); });
    read("WindowState", [&] { SetWindowState(reg.ReadInteger("WindowState") & 0xFF); });
    read("WakeUpEchoLength",
         [&] { Comm::WakeUpEchoLength = static_cast<std::uint32_t>(reg.ReadInteger("WakeUpEchoLength")); });
    read("InquireInterval", [&] { InquireTimer->SetInterval(reg.ReadInteger("InquireInterval")); });
    read("ECUType", [&] { FECUType = static_cast<std::uint8_t>(reg.ReadInteger("ECUType") & 0xFF); });
    read("CONorm", [&] { EngineParam::CONorm = static_cast<std::uint8_t>(reg.ReadInteger("CONorm") & 0xFF); });
    read("NormalAdapter", [&] { Comm::NormalAdapter = reg.ReadBool("NormalAdapter"); });
    read("RTS", [&] { FRTS = reg.ReadBool("RTS"); });
    read("DTR", [&] { FDTR = reg.ReadBool("DTR"); });
    read("PortName", [&] { FPortName = FirstCharacters(reg.ReadString("PortName"), 7); });
    read("AutoConnect", [&] { FAutoConnect = reg.ReadBool("AutoConnect"); });
    read("ShowWaitBox", [&] { FShowWaitBox = reg.ReadBool("ShowWaitBox"); });
    // All in one message, one line each.
    if (!failures.empty())
        throw ERegistryException(failures);
}

void TMainForm::SaveSettings()
{
    TRegistry reg;
    reg.SetRootKey(TRootKey::HKEY_CURRENT_USER);
    reg.OpenKey(settingsKey, true);
    // One replacement of the file at the end: a crash midway never mixes old and new values. A
    // failed save names the first value, as a failed write of the whole file always did.
    reg.HoldWrites();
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
    reg.Flush();
}

}  // namespace Main
