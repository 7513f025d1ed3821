// The gateway of every request to the ECU and the link bookkeeping around it.
#include <cstdlib>

#include "link/Comm.h"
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

template <typename TForm>
void CloseDialog(TForm* Form)
{
    // Gone already while the program ends.
    if (Form)
        Form->Close();
}

}  // namespace

int TMainForm::NoResponseTime() const
{
    return static_cast<int>(std::llabs(FLastRequestTime - FLinkTime));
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

}  // namespace Main
