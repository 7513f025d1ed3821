#pragma once
// A session with a virtual ECU for the commands that act on the ECU's outputs: the requests they
// put on the line, ticks of the main window's timer, and modal dialogs driven from inside their
// own message loop.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <functional>
#include <vector>

#include "link/Comm.h"
#include "model/EngineParam.h"
#include "platform/forms/Application.h"
#include "tests/ui/ProgramFixture.h"

class ControlTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
        interval = Form()->InquireTimer->Interval();
    }

    void TearDown() override
    {
        driver.reset();
        ProgramTest::TearDown();
    }

    // Connected to a virtual ECU of this variant with this emission norm, the commands' states
    // brought up to date as at the first idle moment; the log is empty.
    Sim::VirtualECU& Session(Sim::TVariant Variant, std::uint8_t Norm = EngineParam::cnEuro2)
    {
        // A former session of the same test ends first.
        Form()->ResetSession();
        Forms::Application->DoIdle();
        Sim::VirtualECU& e = PlugECU(Variant);
        Comm::ECUAddress = Sim::AddressOf(Variant);
        Form()->FECUType = Variant == Sim::TVariant::MP70H ? Main::etBoschMP7 : Main::etBoschM154;
        Form()->InquireTimer->SetInterval(interval);
        Connect();
        // The program's own timer must never tick in a test: the test ticks it.
        Form()->InquireTimer->SetInterval(1 << 30);
        EngineParam::CONorm = Norm;
        Forms::Application->DoIdle();
        e.ClearLog();
        return e;
    }

    std::vector<Sim::Bytes> Sent() const { return ecu->Requests(); }
    void Tick() { Form()->InquireTimerTimer(nullptr); }

    // Runs Body inside the modal loop of the next showing of Dialog, then closes the dialog
    // (unless Body did). A dialog that is never shown runs nothing.
    void WhenShown(QDialog* Dialog, std::function<void()> Body)
    {
        driver = std::make_unique<Driver>(Dialog, std::move(Body));
    }

    // Ticks until the link supervision closes Dialog (the ECU being silent).
    void TickUntilClosed(QDialog* Dialog)
    {
        for (int i = 0; i < 100 && Dialog->isVisible(); ++i)
            Tick();
        EXPECT_FALSE(Dialog->isVisible());
    }

private:
    int interval = 0;

    class Driver : public QObject {
    public:
        Driver(QDialog* Dialog, std::function<void()> Body) : dialog(Dialog), body(std::move(Body))
        {
            dialog->installEventFilter(this);
        }
        ~Driver() override
        {
            if (dialog)
                dialog->removeEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* Event) override
        {
            if (Event->type() == QEvent::Show && body) {
                QTimer::singleShot(0, dialog, [this, b = std::move(body)] {
                    b();
                    if (dialog->isVisible())
                        dialog->done(0);
                });
                body = nullptr;
            }
            return false;
        }

    private:
        QDialog* dialog;
        std::function<void()> body;
    };
    std::unique_ptr<Driver> driver;
};
