// The gateway of every request to the ECU, the link bookkeeping around it, and the session
// commands that move the session between its states.
#include <algorithm>
#include <limits>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "ui/CODlg.h"
#include "ui/IOControlDlg.h"
#include "ui/IdleSpeed.h"
#include "ui/Main.h"
#include "ui/WaitDlg.h"
#include "ui/WriteDataDlg.h"

namespace Main {

namespace {

// At address 0x10 the ECU needs this much quiet between the end of one exchange and the next.
constexpr Clock::Millis MinRequestSpacing = 300;
// The ECU at 0x11 takes new timing only a moment after it opened the session.
constexpr Clock::Millis TimingRequestDelay = 50;
// Another device on the line gets this long to finish before the next attempt.
constexpr Clock::Millis BusyLinePause = 2500;

template <typename TForm>
void CloseDialog(TForm* Form)
{
    // Gone already while the program ends.
    if (Form)
        Form->Close();
}

bool IsLineTraffic(int Result)
{
    return Result == Comm::erLineBusy || Result == Comm::erBadFormat || Result == Comm::erBadTarget
           || Result == Comm::erBadSource;
}

}  // namespace

int TMainForm::NoResponseTime() const
{
    // A reference set after the last exchange ended (the wait button while the line was busy)
    // means no silence yet, not the time since that exchange.
    Clock::Millis silence = std::max<Clock::Millis>(0, FLastRequestTime - FLinkTime);
    return static_cast<int>(std::min<Clock::Millis>(silence, std::numeric_limits<int>::max()));
}

void TMainForm::ResetSession()
{
    InquireTimer->SetEnabled(false);
    FConnected = false;
    FDetecting = false;
    CloseDialog(WaitDlg::WaitForm);
    FFailCount = 0;
    DataGrid->Tag = gvNone;
    FLastResult = 0;
    // The ECU's test ended with its session.
    FIdleTestRunning = false;
}

void TMainForm::ExecuteRequest(Comm::TBuffer& Buffer)
{
    try {
        InquireTimer->SetEnabled(false);
        if (!Comm::IsAddress11()) {
            Clock::Millis wait = MinRequestSpacing - (Clock::Now() - FLastRequestTime);
            if (wait > 0)
                Clock::Sleep(wait);
        }
        FLastResult = Comm::Exchange(FPort, Buffer);
        FLastRequestTime = Clock::Now();
        if (FLastResult == Comm::erOk) {
            if (FFailCount > 0)
                FLinkTime = FLastRequestTime;
            FFailCount = 0;
            FDetecting = false;
        } else if (FLastResult == Comm::erNoResponse) {
            if (FFailCount == 0)
                FLinkTime = FLastRequestTime;
            ++FFailCount;
            Buffer.clear();
            if (FDetecting)
                Comm::ECUAddress = Comm::ECUAddress == 0x11 ? 0x10 : 0x11;
            FConnected = FConnected && NoResponseTime() < FLinkTimeout;
            if (!FConnected) {
                FNextAction = StartCommunication;
                FIdleTestRunning = false;
                CloseDialog(CODlg::COForm);
                CloseDialog(IdleSpeed::IdleForm);
                CloseDialog(IOControlDlg::IOForm);
                CloseDialog(WriteDataDlg::WriteDataForm);
            }
        }
        InquireTimer->SetEnabled(true);
    } catch (...) {
        Buffer.clear();
        ResetSession();
        throw;
    }
}

void TMainForm::KeepSessionAlive()
{
    // A message box runs the timer behind it: when the link fell meanwhile, the connection
    // attempt must stay pending, or a disconnected session would poll TesterPresent for ever.
    if (FConnected)
        FNextAction = TesterPresent;
}

void TMainForm::RestoreNextAction(Forms::TAction* Saved)
{
    // A poll put back into a session that is gone would be answered (or refused) at every
    // tick by an ECU that came back, and the session would never be opened again.
    if (FConnected)
        FNextAction = Saved;
}

void TMainForm::ResumeView()
{
    switch (DataGrid->Tag) {
    case gvTroubleCodes: FNextAction = readDTCByStatus; break;
    case gvEngineParams: FNextAction = ReadDataByLocalID; break;
    case gvADCChannels: FNextAction = ADCViewPoll(); break;
    case gvCurrentTroubleCodes: FNextAction = ReadCurrentDTCodes; break;
    default: FNextAction = TesterPresent; break;
    }
}

Forms::TAction* TMainForm::ADCViewPoll() const
{
    // The rows were laid out at the address in force then: read at the other address, the
    // value they keep means something else, so the view is laid out afresh.
    const int row = DataGrid->Row();
    const int kind = DataGrid->ObjectKind(0, row);
    if (!Comm::IsAddress11())
        return kind == rkRecordIndex ? Read154ADC : InquireADC;
    Forms::TAction* channel = ChannelActionOfRow(row);
    return channel ? channel : InquireADC;
}

void TMainForm::StartCommunicationExecute(Forms::TAction*)
{
    std::uint16_t heard = 0;
    try {
        heard = Comm::DrainLine(FPort);
    } catch (...) {
        ResetSession();
        throw;
    }
    if (heard > 0) {
        FLastResult = Comm::erLineBusy;
    } else {
        Comm::TBuffer buffer{0x81};
        Comm::WakeUpPending = true;
        if (RequestSucceeds(buffer)) {
            FConnected = true;
            CloseDialog(WaitDlg::WaitForm);
            EnforceMinInterval();
            FLinkTimeout = 5000;
            if (Comm::IsAddress11()) {
                Clock::Sleep(TimingRequestDelay);
                Comm::TBuffer timing{0x83, 0x03, 0x00, 0x50, 0x01, 0x14, 0x00};
                ExecuteRequest(timing);
            }
            // Without the new timing StartCommunication stays pending and the next tick tries again.
            if (!RequestSucceeded())
                return;
            const int view = DataGrid->Tag;
            if (FECUType != etUnknown && EngineParam::CONorm != EngineParam::cnNone && view != gvNone
                && view != gvIdentification) {
                ResumeView();
            } else {
                ReadECUIdentification->SetEnabled(true);
                ReadECUIdentification->Execute();
                EngineParam::BuildParameterTables();
                KeepSessionAlive();
            }
            return;
        }
    }
    if (IsLineTraffic(FLastResult)) {
        FLastResult = Comm::erLineBusy;
        bool done = true;
        ApplicationIdle(nullptr, done);
        Clock::Sleep(BusyLinePause);
    }
}

void TMainForm::TesterPresentExecute(Forms::TAction*)
{
    Comm::TBuffer buffer = Comm::IsAddress11() ? Comm::TBuffer{0x3E} : Comm::TBuffer{0x3E, 0x01};
    ExecuteRequest(buffer);
    if (FLastResult == 0x10) {
        FConnected = false;
        FNextAction = StartCommunication;
        FIdleTestRunning = false;
        // The ECU did answer: its silence is measured from now, or the wait box would come up
        // at once with a reference from before.
        FLinkTime = FLastRequestTime;
    }
}

void TMainForm::StopCommunicationExecute(Forms::TAction*)
{
    Comm::TBuffer buffer{0x82};
    if (!RequestSucceeds(buffer))
        return;
    InquireTimer->SetEnabled(false);
    StatusBar->SetPanelText(0, "");
    StatusBar->SetPanelText(1, "Сеанс связи завершен успешно.");
    FConnected = false;
    FIdleTestRunning = false;
    InquireTimer->SetEnabled(false);
}

void TMainForm::ConnectionExecute(Forms::TAction*)
{
    FLinkTime = Clock::Now();
    FLastRequestTime = FLinkTime;
    FConnected = false;
    if (FECUType != etUnknown) {
        FNextAction = StartCommunication;
        InquireTimer->SetEnabled(true);
    } else {
        ECUDetect->Execute();
    }
}

void TMainForm::ECUDetectExecute(Forms::TAction*)
{
    FDetecting = true;
    Comm::ECUAddress = 0x10;
    FLinkTime = Clock::Now();
    FConnected = false;
    FLastRequestTime = FLinkTime;
    DataGrid->Tag = gvNone;
    FNextAction = StartCommunication;
    InquireTimer->SetEnabled(true);
}

void TMainForm::AbortConnectionExecute(Forms::TAction*) { ResetSession(); }

void TMainForm::WaitForConnectExecute(Forms::TAction*)
{
    CloseDialog(WaitDlg::WaitForm);
    FLinkTime = Clock::Now();
}

}  // namespace Main
