#pragma once
// The main window: tool bar, grid, status bar, menus, timer, save dialog and the action list
// with every command and polling step; the session state that every command reads and writes;
// program start, settings, the timer tick. The handlers of the commands are defined in the
// files of their concerns.
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <string>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "model/Identification.h"
#include "platform/Clock.h"
#include "platform/forms/Action.h"
#include "platform/forms/Controls.h"
#include "platform/forms/SaveDialog.h"
#include "platform/forms/StringGrid.h"

class QMenu;
class QToolBar;

namespace Forms {
class TDialog;
}

namespace Main {

// View codes, kept in DataGrid.Tag.
constexpr int gvNone = 0;
constexpr int gvIdentification = 1;
constexpr int gvTroubleCodes = 2;
constexpr int gvEngineParams = 3;
constexpr int gvADCChannels = 4;
constexpr int gvCurrentTroubleCodes = 6;

// The texts of status panel 0, the connection state (empty while idle).
constexpr const char* ConnectedText = "Связь установлена";
constexpr const char* DetectingText = "Определение типа ЭБУ ...";
constexpr const char* ConnectingText = "Соединение ...";

// The refusal of every command that drives an output while the ECU locks them.
constexpr const char* LockedText = "Контроллер заблокирован. Управление исполнительными механизмами невозможно.";

// What the number kept with column 0 of a grid row stands for (the grid's object kind).
constexpr int rkNone = 0;
constexpr int rkRecordIndex = 1;    // index of a record of Params or ADCParams
constexpr int rkChannelAction = 2;  // a channel action of the ADC view at address 0x11
constexpr int rkCodeValue = 3;      // a trouble code's value

// ECU types (FECUType), as the identification names them.
using Identification::etUnknown;
using Identification::etBoschM154;
using Identification::etBoschMP7;
using Identification::etJanuary5;

// Window states as the settings store them.
constexpr int wsNormal = 0;
constexpr int wsMinimized = 1;
constexpr int wsMaximized = 2;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* Parent = nullptr);
    // Runs FormDestroy.
    ~TMainForm() override;

    // ---- Start, close, timer
    void FormCreate();
    // Saves the settings and closes the help window; a failed save is shown and the window
    // closes all the same.
    void FormClose();
    // Ends a running session and closes the port.
    void FormDestroy();
    void N4Click(QObject* Sender);
    void InquireTimerTimer(QObject* Sender);
    void ApplyECUType();
    void EnforceMinInterval();
    // Closes FPort when one is open; FPort is -1 at once.
    void ClosePort();
    // The application's idle handler.
    void ApplicationIdle(QObject* Sender, bool& Done);

    // ---- Settings
    void LoadSettings();
    void SaveSettings();

    // The window's caption; assigning an unchanged one costs nothing.
    std::string Caption() const { return windowTitle().toStdString(); }
    void SetCaption(const std::string& Caption);

    // ---- Window placement as the settings keep it. Width and Height are those of the
    // client area; Left and Top those of the frame.
    enum TPosition { poDesigned, poScreenCenter };
    TPosition Position = poScreenCenter;
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int Value) { move(Value, y()); }
    void SetTop(int Value) { move(x(), Value); }
    void SetWidth(int Value) { resize(Value, height()); }
    void SetHeight(int Value) { resize(width(), Value); }
    int WindowState() const;
    void SetWindowState(int State);

    // ---- The gateway of every request to the ECU
    // Sends the request in Buffer and leaves the answer's data in it; FLastResult holds the
    // result. Keeps the spacing at address 0x10 and the link bookkeeping. A port failure
    // empties Buffer, resets the session (the timer stays off) and passes on.
    void ExecuteRequest(Comm::TBuffer& Buffer);
    bool RequestSucceeded() const { return FLastResult == Comm::erOk; }
    // ExecuteRequest, then RequestSucceeded: Buffer holds the answer's data only when true.
    bool RequestSucceeds(Comm::TBuffer& Buffer)
    {
        ExecuteRequest(Buffer);
        return RequestSucceeded();
    }
    // Milliseconds from FLinkTime to FLastRequestTime.
    int NoResponseTime() const;
    // Timer off, not connected, not detecting, wait box closed, no failures, no view, no
    // result, no idle-regulator test. The pending action and the ECU address stay.
    void ResetSession();
    // The pending action for the open view after a reconnection.
    void ResumeView();
    // The ADC view's poll, or its set-up when the rows were laid out at the other address.
    Forms::TAction* ADCViewPoll() const;
    // TesterPresent pending, only while the session stands.
    void KeepSessionAlive();
    // Puts back the action a dialog or test held while it ran, only while the session stands:
    // once the link fell, the connection attempt stays pending.
    void RestoreNextAction(Forms::TAction* Saved);

    // ---- Grid and save dialog events
    void DataGridSelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
    void SaveDialogTypeChange(QObject* Sender);

    // ---- Action handlers
    // Session and link
    void StartCommunicationExecute(Forms::TAction* Sender);
    void TesterPresentExecute(Forms::TAction* Sender);
    void StopCommunicationExecute(Forms::TAction* Sender);
    void ConnectionExecute(Forms::TAction* Sender);
    void ECUDetectExecute(Forms::TAction* Sender);
    void AbortConnectionExecute(Forms::TAction* Sender);
    void WaitForConnectExecute(Forms::TAction* Sender);
    // Identification
    void ReadECUIdentificationExecute(Forms::TAction* Sender);
    // Name and Value into the last (empty) row, then a new empty row.
    void AddInfoRow(const std::string& Name, const std::string& Value);
    void WriteDataByLocalIDExecute(Forms::TAction* Sender);
    // Trouble codes
    void readDTCByStatusExecute(Forms::TAction* Sender);
    void GetDTCodesExecute(Forms::TAction* Sender);
    void clearDiagnosticInformationExecute(Forms::TAction* Sender);
    void ConditionDTCExecute(Forms::TAction* Sender);
    void DiagnosticCardExecute(Forms::TAction* Sender);
    // Reads one code's details and gives their lines; none when the request or its answer failed.
    std::vector<std::string> ReadDTCDetails(std::uint8_t Hi, std::uint8_t Lo, std::uint8_t Status);
    void ReadCurrentDTCodesExecute(Forms::TAction* Sender);
    void GetCurrentDTCExecute(Forms::TAction* Sender);
    // Engine parameters and recording
    void InquireEngineParamsExecute(Forms::TAction* Sender);
    void ReadDataByLocalIDExecute(Forms::TAction* Sender);
    void StartRecordingExecute(Forms::TAction* Sender);
    void StopRecordingExecute(Forms::TAction* Sender);
    void SaveDataLinesToFileExecute(Forms::TAction* Sender);
    // Rows of the records of Table (Params or ADCParams): laid out, and their values shown, laid
    // out afresh first when the table no longer matches the rows (rebuilt meanwhile).
    void LayOutRecordRows(const EngineParam::TParamArray& Table);
    void ShowRecordValues(const EngineParam::TParamArray& Table);
    // ADC channels
    void InquireADCExecute(Forms::TAction* Sender);
    void Read154ADCExecute(Forms::TAction* Sender);
    void BattaryVoltageExecute(Forms::TAction* Sender);
    void AirTemperatureSensorExecute(Forms::TAction* Sender);
    void EngineTemperatureExecute(Forms::TAction* Sender);
    void AirMassExecute(Forms::TAction* Sender);
    void ThrottlePositionExecute(Forms::TAction* Sender);
    void LambdaSensorExecute(Forms::TAction* Sender);
    void LambdaSensorAfterCatExecute(Forms::TAction* Sender);
    void KnockControlExecute(Forms::TAction* Sender);
    void LSensorHeatingUpstreamExecute(Forms::TAction* Sender);
    void LSensorHeatingDownstreamExecute(Forms::TAction* Sender);
    void AcselerationSensorExecute(Forms::TAction* Sender);
    // The channel action kept (as its address, kind rkChannelAction) with column 0 of ARow;
    // nullptr when the row keeps none.
    Forms::TAction* ChannelActionOfRow(int ARow) const;
    // Actuator tests and I/O control. The guards send one request each; a failed or short
    // answer counts as an engine at rest and an unlocked ECU.
    bool IsEngineRunning();
    bool IsECULocked();
    // Shows Text in an information box when Refuse holds; gives Refuse.
    bool Refused(bool Refuse, const std::string& Text);
    // Runs Dialog modally with Poll pending; Closing runs once it has closed, before the
    // former pending action comes back.
    void ShowPolling(Forms::TDialog* Dialog, Forms::TAction* Poll, const std::function<void()>& Closing = {});
    void ShowIOControl(std::uint8_t LocalId, const std::string& Name);
    void Injector1testExecute(Forms::TAction* Sender);
    void Injector2testExecute(Forms::TAction* Sender);
    void Injector3testExecute(Forms::TAction* Sender);
    void Injector4testExecute(Forms::TAction* Sender);
    void Ignition14Execute(Forms::TAction* Sender);
    void Ignition23Execute(Forms::TAction* Sender);
    void FuelPumpRelayExecute(Forms::TAction* Sender);
    void CoolingSytemFanRelayExecute(Forms::TAction* Sender);
    void AirConditionRelayExecute(Forms::TAction* Sender);
    void MalfunctionIndicationLampExecute(Forms::TAction* Sender);
    void CanisterPurgeValveExecute(Forms::TAction* Sender);
    void RelayCoolingFan2Execute(Forms::TAction* Sender);
    void EGRValveExecute(Forms::TAction* Sender);
    void StateOnExecute(Forms::TAction* Sender);
    void StateOffExecute(Forms::TAction* Sender);
    void ReportCurrentStateExecute(Forms::TAction* Sender);
    // ECU reset
    void ECUResetExecute(Forms::TAction* Sender);
    void ClearLearningExecute(Forms::TAction* Sender);
    // Engine speed and idle air
    void EngineSpeedTestExecute(Forms::TAction* Sender);
    void IdleMotorControlExecute(Forms::TAction* Sender);
    void SetIdleSpeedExecute(Forms::TAction* Sender);
    void GetIdleSpeedExecute(Forms::TAction* Sender);
    void SetIdleRegPosExecute(Forms::TAction* Sender);
    // Idle-regulator test
    void IdleRegTestExecute(Forms::TAction* Sender);
    void IdleRegTestResultExecute(Forms::TAction* Sender);
    // A test whose poll another command replaced is ended: control back to the ECU.
    void EndInterruptedIdleRegTest();
    // CO trimming
    void COTrimmingExecute(Forms::TAction* Sender);
    // Adapter test
    void AdapterTestExecute(Forms::TAction* Sender);
    bool CheckAdapterEcho();                             // true when the adapter echoed at 9600 baud
    std::uint32_t SetPortSpeed(std::uint32_t BaudRate);  // lines re-asserted; the previous rate
    // Dialogs and help
    void showAboutExecute(Forms::TAction* Sender);
    void ShowOptionsExecute(Forms::TAction* Sender);
    void HelpContentsExecute(Forms::TAction* Sender);

    // ---- Components
    QToolBar* ToolBar1 = nullptr;
    Forms::TStringGrid* DataGrid = nullptr;
    Forms::TStatusBar* StatusBar = nullptr;
    Forms::TTimer* InquireTimer = nullptr;
    Forms::TSaveDialog* SaveDialog = nullptr;
    Forms::TImageList ColorImages;
    Forms::TImageList GreyImages;
    Forms::TImageList DisabledImages;
    QMenu* DTCPopupMenu = nullptr;
    QMenu* DiagnosticsMenu = nullptr;
    QMenu* IOTestSubMenu = nullptr;
    QMenu* ServiceMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* N4 = nullptr;   // "Выход"
    QAction* N18 = nullptr;  // separator before the idle tests, hidden at address 0x11
    Forms::TActionList Actions;

    // ---- Actions, in the design order of the action list
    Forms::TAction* StartCommunication = nullptr;
    Forms::TAction* TesterPresent = nullptr;
    Forms::TAction* StopCommunication = nullptr;
    Forms::TAction* ReadECUIdentification = nullptr;
    Forms::TAction* ECUReset = nullptr;
    Forms::TAction* clearDiagnosticInformation = nullptr;
    Forms::TAction* readDTCByStatus = nullptr;
    Forms::TAction* GetDTCodes = nullptr;
    Forms::TAction* ReadDataByLocalID = nullptr;
    Forms::TAction* InquireEngineParams = nullptr;
    Forms::TAction* IdleRegTest = nullptr;
    Forms::TAction* IdleRegTestResult = nullptr;
    Forms::TAction* Injector1test = nullptr;
    Forms::TAction* Injector2test = nullptr;
    Forms::TAction* Injector3test = nullptr;
    Forms::TAction* Injector4test = nullptr;
    Forms::TAction* AdapterTest = nullptr;
    Forms::TAction* showAbout = nullptr;
    Forms::TAction* ShowOptions = nullptr;
    Forms::TAction* ClearLearning = nullptr;
    Forms::TAction* Ignition14 = nullptr;
    Forms::TAction* Ignition23 = nullptr;
    Forms::TAction* BattaryVoltage = nullptr;
    Forms::TAction* EngineTemperature = nullptr;
    Forms::TAction* AirMass = nullptr;
    Forms::TAction* ThrottlePosition = nullptr;
    Forms::TAction* LambdaSensor = nullptr;
    Forms::TAction* LambdaSensorAfterCat = nullptr;
    Forms::TAction* KnockControl = nullptr;
    Forms::TAction* InquireADC = nullptr;
    Forms::TAction* EngineSpeedTest = nullptr;
    Forms::TAction* SetIdleSpeed = nullptr;
    Forms::TAction* GetIdleSpeed = nullptr;
    Forms::TAction* AbortConnection = nullptr;
    Forms::TAction* Read154ADC = nullptr;
    Forms::TAction* FuelPumpRelay = nullptr;
    Forms::TAction* CoolingSytemFanRelay = nullptr;
    Forms::TAction* AirConditionRelay = nullptr;
    Forms::TAction* MalfunctionIndicationLamp = nullptr;
    Forms::TAction* CanisterPurgeValve = nullptr;
    Forms::TAction* ECUDetect = nullptr;
    Forms::TAction* WriteDataByLocalID = nullptr;
    Forms::TAction* StateOn = nullptr;
    Forms::TAction* StateOff = nullptr;
    Forms::TAction* ReportCurrentState = nullptr;
    Forms::TAction* COTrimming = nullptr;
    Forms::TAction* SetIdleRegPos = nullptr;
    Forms::TAction* IdleMotorControl = nullptr;
    Forms::TAction* ReadCurrentDTCodes = nullptr;
    Forms::TAction* ConditionDTC = nullptr;
    Forms::TAction* Connection = nullptr;
    Forms::TAction* DiagnosticCard = nullptr;
    Forms::TAction* SaveDataLinesToFile = nullptr;
    Forms::TAction* HelpContents = nullptr;
    Forms::TAction* WaitForConnect = nullptr;
    Forms::TAction* GetCurrentDTC = nullptr;
    Forms::TAction* AirTemperatureSensor = nullptr;
    Forms::TAction* AcselerationSensor = nullptr;
    Forms::TAction* LSensorHeatingUpstream = nullptr;
    Forms::TAction* LSensorHeatingDownstream = nullptr;
    Forms::TAction* RelayCoolingFan2 = nullptr;
    Forms::TAction* EGRValve = nullptr;
    Forms::TAction* StartRecording = nullptr;
    Forms::TAction* StopRecording = nullptr;

    // ---- Session state
    std::string FPortName;  // at most 7 characters
    int FPort = -1;         // -1: no port open
    Forms::TAction* FNextAction = nullptr;
    std::int32_t FLastResult = 0;
    Clock::Millis FLastRequestTime = 0;  // readings of the monotonic clock
    Clock::Millis FLinkTime = 0;
    std::int32_t FRecordCount = 0;
    std::uint8_t FECUType = 0;
    EngineParam::TSoftwareId FECUSoftwareId;
    bool FDetecting = false;
    bool FRTS = false;
    bool FDTR = false;
    std::int32_t FFailCount = 0;
    bool FConnected = false;
    std::int32_t FLinkTimeout = 0;
    bool FIdleTestRunning = false;
    bool FAutoConnect = false;
    bool FShowWaitBox = false;
    bool FRecording = false;
    // The settings file found at the start could not be read and was left as it was.
    bool FSettingsFileKept = false;

    // ---- The idle-regulator test's state
    // The pending action when the test began (never the test's own poll), the regulator's
    // position in the previous answer, the answers since the start that repeated the one
    // before, and whether a first position has been read.
    Forms::TAction* SavedAction = nullptr;
    std::uint8_t LastIdleRegPos = 0;
    std::uint8_t StableCount = 0;
    bool HavePosition = false;

    // One row of the action table: an action of the list, as the window is built from it.
    struct TActionRow {
        Forms::TAction* TMainForm::*Member;
        const char* Name;
        const char* Category;
        const char* Caption;
        const char* ShortCut;
        int HelpContext;
        const char* Hint;
        int ImageIndex;
        void (TMainForm::*Handler)(Forms::TAction*);
    };
    static const TActionRow ActionTable[];
    static const int ActionCount;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    bool FShownOnce = false;
    bool FIdleInstalled = false;
    bool FDestroyed = false;
};

extern TMainForm* MainForm;

// The first Count characters of a UTF-8 text (a shorter text whole).
std::string FirstCharacters(const std::string& Text, std::size_t Count);

}  // namespace Main
