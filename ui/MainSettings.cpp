// The settings of the main window, read once at creation and written once at closing.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/Registry.h"
#include "ui/Main.h"

namespace Main {
namespace {

const char* const settingsKey = "\\SOFTWARE\\Marovell";
const char* const defaultsUsed = "Используются значения по умолчанию";

// A link's target and what sits beside it, without the ".." of a relative link: neither is a
// link itself.
std::string Shown(const std::string& Path)
{
    std::error_code error;
    std::filesystem::path shown = std::filesystem::weakly_canonical(Path, error);
    return error ? Path : shown.string();
}

// What the start tells of a settings file it could not take its values from; empty for none.
std::string FileProblem(const TRegistry& Reg)
{
    std::string file = TRegistry::FileName();
    if (Reg.FileTarget() != file)
        file += " (ссылка на " + Shown(Reg.FileTarget()) + ")";
    switch (Reg.FileState()) {
    case TRegistry::TFileState::Read:
        return {};
    case TRegistry::TFileState::NotRegular:
        return "Файл настроек " + file + " не является обычным файлом. " + defaultsUsed;
    case TRegistry::TFileState::NotSettings:
    case TRegistry::TFileState::NoRightToRead:
    case TRegistry::TFileState::ReadFailed:
        break;
    }
    std::string text = "Невозможно прочитать файл настроек " + file;
    if (Reg.FileError() != 0)
        text += std::string(": ") + std::strerror(Reg.FileError());
    text += ". ";
    if (!Reg.KeptAs().empty())
        text += "Он сохранён как " + Shown(Reg.KeptAs()) + ". ";
    return text + defaultsUsed;
}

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
    std::string failures = FileProblem(reg);
    // What stands there was neither read nor set aside: the close must not save over it.
    FSettingsFileKept = reg.FileState() == TRegistry::TFileState::NotRegular
                        || reg.FileState() == TRegistry::TFileState::ReadFailed;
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
    // Told as any failed save: its first value.
    if (FSettingsFileKept)
        throw ERegistryException("Failed to set data for 'WindowState'");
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
